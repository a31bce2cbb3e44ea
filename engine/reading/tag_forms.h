#pragma once

#include "byte_search.h"
#include "markup_lexer.h"
#include "namespace_merger.h"
#include "point_tags.h"
#include "prefix_renames.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// The name of a start or empty-element tag as it is written.
std::string_view TagName(std::string_view tag);

// text with a line feed inside a tag made a blank, as attribute values read it anyway.
std::string OnOneLine(std::string_view text);

// The forms that tags take for the passes, wherever the re-layout puts them: a tag on one line,
// a point or bounds tag keyed (its attributes as name="value"), prefixes that clash with an
// earlier input's renamed and those of the root's own namespace dropped, and the namespaces
// that a track or the root's extensions declared repeated on each of its children.
class TagForms {
 public:
  explicit TagForms(PrefixRenames renames);

  // Whether every tag may be taken as it stands but for joining and keying: no prefix is
  // renamed and no declaration is repeated on children.
  bool LeavesTagsAsTheyStand() const {
    return renames_.empty() && declarations_for_children_.empty();
  }
  // Whether a tag needs more than to be copied: joined onto one line, keyed, or renamed.
  [[gnu::always_inline]] bool NeedsWork(const MarkupToken& token) const {
    return token.has_line_feed || !renames_.empty() || !declarations_for_children_.empty() ||
           (token.kind != MarkupKind::kEndTag &&
            ((IsPointOrBounds(token.name) && !LooksKeyed(token.text, token.name.size())) ||
             // Prefixes, and declarations of them, are checked in general.
             std::memchr(token.text.data(), ':', token.text.size()) != nullptr));
  }
  // The tag as it goes on its line: on one line, keyed if it is a point or bounds tag, its
  // prefixes renamed. modified says whether anything but renaming changed it. Valid until the
  // next call.
  std::string_view Tag(const MarkupToken& token, bool& modified) {
    modified = false;
    return NeedsWork(token) ? TagInGeneral(token, modified) : token.text;
  }
  // Whether the root, named name, is a gpx element; drops the prefixes of its namespace from
  // the names of this input's elements, and from tag, its start tag.
  bool TakeRootNamespace(std::string_view name, std::string& tag);

  // What the start tag of a track or of the root's extensions declared, for its children at
  // depth; none, for none.
  void SetDeclarationsForChildren(std::vector<NamespaceDeclaration> declarations,
                                  std::size_t depth) {
    declarations_for_children_ = std::move(declarations);
    children_depth_ = declarations_for_children_.empty() ? 0 : depth;
  }
  const std::vector<NamespaceDeclaration>& DeclarationsForChildren() const {
    return declarations_for_children_;
  }
  // The element at depth, which declared for its children, has ended.
  void EndOfElementAt(std::size_t depth) {
    if (!declarations_for_children_.empty() && depth == children_depth_) {
      declarations_for_children_.clear();
    }
  }
  // tag, of an element at depth, or with the declarations for the children at that depth
  // added where it does not declare the prefix itself.
  std::string_view WithDeclarationsForChildren(std::string_view tag, std::size_t depth,
                                               bool& modified);

 private:
  // A quick look at a point or bounds tag that the lexer has taken: whether every '=' stands
  // straight after a name and before a '"', with no single quote about. A doubt goes to the
  // exact reading (TagInGeneral()), which gives the same tag for one that passes here.
  [[gnu::always_inline]] static bool LooksKeyed(std::string_view tag, std::size_t name_size) {
    const char after_name = tag[1 + name_size];
    if (after_name != ' ' && after_name != '>' && after_name != '/') {
      return false;
    }
    for (std::size_t at = FindFirstOf(tag, '=', '\''); at != std::string_view::npos;) {
      if (tag[at] == '\'' || tag[at + 1] != '"' || tag[at - 1] == ' ' || tag[at - 1] == '\t') {
        return false;
      }
      const std::size_t next = FindFirstOf(tag.substr(at + 1), '=', '\'');
      at = next == std::string_view::npos ? next : at + 1 + next;
    }
    return true;
  }
  std::string_view TagInGeneral(const MarkupToken& token, bool& modified);

  PrefixRenames renames_;
  std::vector<NamespaceDeclaration> declarations_for_children_;
  std::size_t children_depth_ = 0;
  // Room for what a tag becomes, kept from one tag to the next.
  std::string tag_;
  std::string renamed_;
  std::string keyed_;
  std::string children_tag_;
};

}  // namespace geoplait
