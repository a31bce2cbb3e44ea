/*
 * Rewrites the prefixes in one tag with a single scan: the element name first, then each attribute
 * name, skipping each quoted value. An edit is recorded for each name or xmlns: declaration whose
 * prefix the sorted renames hold. The edits come out in rising position, so the output is the text
 * between them with each new prefix put in.
 */
#include "prefix_renames.h"

#include "byte_classes.h"

#include <algorithm>

namespace geoplait {
namespace {

// Found by halving: an input may rename thousands of prefixes.
const PrefixRename* RenameOf(std::string_view prefix, const PrefixRenames& renames) {
  // lower_bound needs the renames sorted by from, as SortRenames() leaves them; among equal from
  // values the first is found.
  const auto at = std::lower_bound(
      renames.begin(), renames.end(), prefix,
      [](const PrefixRename& rename, std::string_view p) { return rename.from < p; });
  return at != renames.end() && at->from == prefix ? &*at : nullptr;
}

// The new spelling of a qualified name, or nullptr when it keeps its own.
const PrefixRename* RenameOfName(std::string_view name, const PrefixRenames& renames) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? nullptr : RenameOf(name.substr(0, colon), renames);
}

}  // namespace

void SortRenames(PrefixRenames& renames) {
  std::stable_sort(renames.begin(), renames.end(),
                   [](const PrefixRename& a, const PrefixRename& b) { return a.from < b.from; });
}

bool RenamePrefixes(std::string_view tag, const PrefixRenames& renames, std::string& out) {
  if (renames.empty()) {
    return false;
  }
  // The places where a name begins and how long its prefix is, with the rename to apply.
  struct Edit {
    std::size_t at;
    std::size_t length;
    std::string_view to;
  };
  std::vector<Edit> edits;
  // An end tag's name starts after "</", any other tag's after "<".
  std::size_t i = tag.starts_with("</") ? 2 : 1;
  const auto name_end = [&](std::size_t from) { return NameEnd(tag, from, kEndsAttributeName); };
  std::size_t end = name_end(i);
  if (const PrefixRename* rename = RenameOfName(tag.substr(i, end - i), renames)) {
    // A rename to nothing also takes the colon: with g renamed to nothing, <g:trkpt gets an edit
    // of two bytes at 1 and becomes <trkpt.
    edits.push_back({i, rename->from.size() + (rename->to.empty() ? 1 : 0), rename->to});
  }
  i = end;
  while (i < tag.size()) {
    while (i < tag.size() && IsXmlSpace(tag[i])) {
      ++i;
    }
    if (i >= tag.size() || tag[i] == '/' || tag[i] == '>') {
      break;
    }
    end = name_end(i);
    const std::string_view name = tag.substr(i, end - i);
    constexpr std::string_view kDeclaration = "xmlns:";
    if (name.starts_with(kDeclaration)) {
      const PrefixRename* rename = RenameOf(name.substr(kDeclaration.size()), renames);
      if (rename != nullptr && !rename->to.empty()) {
        // The edit covers only the prefix after xmlns:, so with a renamed to a2, xmlns:a="..."
        // becomes xmlns:a2="...".
        edits.push_back({i + kDeclaration.size(), rename->from.size(), rename->to});
      }
    } else if (const PrefixRename* rename = RenameOfName(name, renames);
               rename != nullptr && !rename->to.empty()) {
      edits.push_back({i, rename->from.size(), rename->to});
    }
    // Past '=' and the quoted value.
    i = end;
    // The '=' and any blanks around it are passed over; a '>' before any quote ends the scan.
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'' && tag[i] != '>') {
      ++i;
    }
    if (i >= tag.size() || tag[i] == '>') {
      break;
    }
    // The value ends at the next copy of the quote that opened it, so a ' inside "..." does not
    // end it; an unclosed value ends the scan, keeping the edits already found.
    const std::size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) {
      break;
    }
    i = close + 1;
  }
  if (edits.empty()) {
    return false;
  }
  out.clear();
  std::size_t copied = 0;
  // Each edit copies the text since the previous one, then the new prefix: <a:x a:y="1"> with a
  // renamed to b gives <b:x b:y="1">.
  for (const Edit& edit : edits) {
    out.append(tag.substr(copied, edit.at - copied));
    out.append(edit.to);
    copied = edit.at + edit.length;
  }
  out.append(tag.substr(copied));
  return true;
}

}  // namespace geoplait
