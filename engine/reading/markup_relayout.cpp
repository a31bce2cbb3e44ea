#include "markup_relayout.h"

#include "byte_classes.h"
#include "encoding.h"
#include "gpx_sections.h"
#include "line_test_guard.h"
#include "namespace_merger.h"
#include "namespace_scope.h"
#include "point_tags.h"
#include "tag_attributes.h"

#include <algorithm>

namespace geoplait {
namespace {

// Whether text is an XML declaration as XML writes it: a version, then an encoding name and
// a standalone flag if any, in this order. A reader refuses a merged file that begins with any
// other, and reads its encoding from it.
bool IsXmlDeclaration(std::string_view text) {
  constexpr std::string_view kOpen = "<?xml";
  constexpr std::string_view kClose = "?>";
  if (!text.starts_with(kOpen) || !text.ends_with(kClose) ||
      text.size() < kOpen.size() + kClose.size()) {
    return false;
  }
  std::string_view rest = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
  const auto blanks = [&rest] {
    std::size_t n = 0;
    while (n < rest.size() && IsXmlSpace(rest[n])) {
      ++n;
    }
    rest.remove_prefix(n);
    return n > 0;
  };
  // Blanks, the name, '=' between optional blanks, and a quoted value: the value, or nothing.
  const auto pseudo_attribute = [&](std::string_view name, std::string_view& value) {
    std::string_view at = rest;
    if (!blanks() || !rest.starts_with(name)) {
      rest = at;
      return false;
    }
    rest.remove_prefix(name.size());
    blanks();
    if (!rest.starts_with('=')) {
      return false;
    }
    rest.remove_prefix(1);
    blanks();
    if (rest.empty() || (rest[0] != '"' && rest[0] != '\'')) {
      return false;
    }
    const std::size_t close = rest.find(rest[0], 1);
    if (close == std::string_view::npos) {
      return false;
    }
    value = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    return true;
  };
  const auto all_of = [](std::string_view value, auto allowed) {
    return std::all_of(value.begin(), value.end(), allowed);
  };
  std::string_view version;
  if (!pseudo_attribute("version", version) || !version.starts_with("1.") || version.size() < 3 ||
      !all_of(version.substr(2), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  std::string_view encoding;
  if (pseudo_attribute("encoding", encoding) && !IsEncodingName(encoding)) {
    return false;
  }
  std::string_view standalone;
  if (pseudo_attribute("standalone", standalone) && standalone != "yes" && standalone != "no") {
    return false;
  }
  blanks();
  return rest.empty();
}

}  // namespace

MarkupRelayout::MarkupRelayout(ElementStack& stack, PrefixRenames renames)
    : stack_(stack), forms_(std::move(renames)) {}

bool MarkupRelayout::Fail(int line, std::string what) {
  problem_ = "is not well-formed XML: " + what;
  problem_line_ = line;
  return false;
}

bool MarkupRelayout::TakeInGeneral(const MarkupToken& token, MadeLines& lines) {
  switch (stage_) {
    case Stage::kProlog:
      return TakeProlog(token, lines);
    case Stage::kBody:
      return TakeBodyInGeneral(token, lines);
    case Stage::kAfterRoot:
      return TakeAfterRoot(token);
  }
  return false;
}

bool MarkupRelayout::TakeProlog(const MarkupToken& token, MadeLines& lines) {
  switch (token.kind) {
    case MarkupKind::kText:
      if (!IsBlankText(token.text)) {
        return Fail(token.line, "text stands before the first element");
      }
      return true;
    case MarkupKind::kDeclaration:
      if (has_declaration_ || !prolog_.empty()) {
        return Fail(token.line, "the XML declaration stands after other markup");
      }
      if (!IsXmlDeclaration(token.text)) {
        return Fail(token.line,
                    "the XML declaration does not give a version, an encoding name and a "
                    "standalone flag as XML writes them");
      }
      has_declaration_ = true;
      prolog_ += OnOneLine(token.text);
      return true;
    case MarkupKind::kInstruction:
    case MarkupKind::kComment:
    case MarkupKind::kDoctype:
      // The passes copy exactly two header lines: all that precedes the root goes on the first.
      prolog_ += OnOneLine(GuardedFromLineTests(token.kind, token.text, token.opens));
      if (prolog_.size() > kLongestProlog) {
        problem_ = "holds more than " + std::to_string(kLongestProlog) +
                   " bytes before the gpx element, more than the merge takes";
        problem_line_ = token.line;
        return false;
      }
      return true;
    case MarkupKind::kCData:
    case MarkupKind::kEndTag:
      return Fail(token.line, "markup stands before the first element");
    case MarkupKind::kStartTag:
    case MarkupKind::kEmptyElementTag:
      break;
  }
  std::string root_tag = OnOneLine(token.text);
  if (!forms_.TakeRootNamespace(token.name, root_tag)) {
    problem_ = "This file is not a GPX file: its root element is <" + std::string(token.name) +
               ">, not <gpx>.";
    problem_line_ = 0;
    return false;
  }
  for (const NamespaceDeclaration& declaration : NamespaceDeclarations(root_tag)) {
    if (declaration.prefix.empty()) {
      root_namespace_ = declaration.name;
    }
  }
  lines.BeginLine();
  lines.Append(byte_order_mark_);
  if (!has_declaration_) {
    lines.Append("<?xml version=\"1.0\" encoding=\"" + merged_encoding_ + "\"?>");
  }
  lines.AppendText(prolog_);
  lines.EndLine();
  // The root's tag keeps its prefixes but a dropped one: it is no line that a pass copies,
  // but for the first input's, which has nothing else renamed.
  std::string tag = std::move(root_tag);
  gpx_start_tag_ = tag;
  if (!TakeNamespaces(token, true)) {
    return false;
  }
  if (token.kind == MarkupKind::kEmptyElementTag) {
    // Every merged file ends with "</gpx>" on a line of its own, so an empty root gets one.
    const std::size_t slash = tag.rfind('/');
    tag.erase(slash, 1);
    gpx_start_tag_.erase(gpx_start_tag_.rfind('/'), 1);
    lines.AddLine(tag);
    lines.AddLine("</gpx>", kMarkClosesRoot);
    stage_ = Stage::kAfterRoot;
  } else {
    lines.AddLine(tag);
    stack_.Push(token.name);
    stage_ = Stage::kBody;
  }
  // Whatever follows on the root tag's line is no line of its own.
  line_has_content_ = true;
  units_finished_on_line_ = 1;
  return true;
}

bool MarkupRelayout::TakeBodyInGeneral(const MarkupToken& token, MadeLines& lines) {
  bool modified = false;
  switch (token.kind) {
    case MarkupKind::kText:
      TakeText(token.text, lines);
      return true;
    case MarkupKind::kStartTag: {
      std::string_view tag = forms_.Tag(token, modified);
      const std::string_view name = TagName(tag);
      if (name == "gpx") {
        // Its end tag, alone on a line, would end the input for the passes.
        problem_ = "holds a gpx element inside the gpx element, which a GPX file cannot have";
        problem_line_ = token.line;
        return false;
      }
      if (!TakeNamespaces(token, false)) {
        return false;
      }
      if (stack_.Depth() == 1) {
        return TakeRootChild(token, tag, modified, lines);
      }
      tag = forms_.WithDeclarationsForChildren(tag, stack_.Depth(), modified);
      StartUnit(tag, Unit::kOpenStart, stack_.Depth(), modified, false, lines);
      MarkTrackPart(token.name, false, lines);
      if (!stack_.Push(token.name)) {
        return TooDeep(token);
      }
      return true;
    }
    case MarkupKind::kEmptyElementTag: {
      const std::string_view tag = forms_.Tag(token, modified);
      if (!TakeNamespaces(token, false)) {
        return false;
      }
      if (stack_.Depth() == 1) {
        return TakeRootChild(token, tag, modified, lines);
      }
      StartUnit(forms_.WithDeclarationsForChildren(tag, stack_.Depth(), modified), Unit::kComplete,
                stack_.Depth(), modified, false, lines);
      MarkTrackPart(token.name, true, lines);
      return true;
    }
    case MarkupKind::kEndTag: {
      if (token.name != stack_.Top()) {
        return Fail(token.line, "the end tag </" + std::string(token.name) + "> closes <" +
                                    std::string(stack_.Top()) + ">");
      }
      forms_.EndOfElementAt(stack_.Depth());
      if (stack_.Depth() == 1) {
        FinishUnit(lines);
        stack_.Pop();
        // Alone on its line, as the passes know it.
        lines.AddLine("</gpx>", kMarkClosesRoot);
        stage_ = Stage::kAfterRoot;
        return true;
      }
      if (stack_.Depth() == 2) {
        TakeRootChildEnd(token, lines);
        return true;
      }
      const bool ends_segment = stack_.Depth() == 3 && stack_.InSegment();
      TakeEndTag(forms_.Tag(token, modified), modified, lines);
      if (ends_segment) {
        lines.MarkOpenLineSegmentEnd(stack_.MarksSegmentChildren());
        stack_.SetInSegment(false);
      }
      return true;
    }
    case MarkupKind::kCData: {
      guarded_ = GuardedFromLineTests(token.kind, token.text, token.opens);
      const std::string_view guarded = guarded_;
      modified = guarded != token.text;
      // A piece after the first goes on with the unit that the first began or joined.
      if (!token.opens || unit_kind_ == Unit::kOpenStart || unit_kind_ == Unit::kLeafText ||
          unit_kind_ == Unit::kTextRun) {
        AppendLeafBlanks(lines);
        lines.AppendText(guarded);
        unit_modified_ = unit_modified_ || modified;
        if (unit_kind_ == Unit::kOpenStart) {
          unit_kind_ = Unit::kLeafText;
        }
        trailing_blanks_.clear();
      } else {
        StartUnit(guarded, Unit::kTextRun, 0, modified, true, lines);
      }
      return true;
    }
    case MarkupKind::kComment:
    case MarkupKind::kInstruction: {
      guarded_ = GuardedFromLineTests(token.kind, token.text, token.opens);
      modified = guarded_ != token.text;
      if (!token.opens) {
        lines.AppendText(guarded_);
        unit_modified_ = unit_modified_ || modified;
        return true;
      }
      StartUnit(guarded_, Unit::kComplete, stack_.Depth(), modified, true, lines);
      return true;
    }
    case MarkupKind::kDeclaration:
    case MarkupKind::kDoctype:
      return Fail(token.line,
                  "a declaration stands inside the <" + std::string(stack_.Top()) + "> element");
  }
  return true;
}

bool MarkupRelayout::TakeRootChild(const MarkupToken& token, std::string_view tag, bool modified,
                                   MadeLines& lines) {
  const bool empty = token.kind == MarkupKind::kEmptyElementTag;
  const std::string_view name = TagName(tag);
  RootChild child = RootChildNamed(name);
  if (child != RootChild::kForeign) {
    for (const NamespaceDeclaration& declaration : NamespaceDeclarations(tag)) {
      if (declaration.prefix.empty() && declaration.name != root_namespace_) {
        child = RootChild::kForeign;
      }
    }
  }
  Unit unit = empty ? Unit::kComplete : Unit::kOpenStart;
  if (child == RootChild::kExtensions) {
    // The passes leave out the root's extensions tags, whose lines hold nothing else, and put
    // the children of every input's into one: what the tag declares, its children declare.
    const std::size_t name_end = 1 + name.size();
    const bool attributes = tag.size() > name_end + (empty ? 2 : 1);
    if (!empty && attributes) {
      forms_.SetDeclarationsForChildren(NamespaceDeclarations(tag), 2);
      std::size_t bytes = 0;
      for (const NamespaceDeclaration& declaration : forms_.DeclarationsForChildren()) {
        bytes += 1 + declaration.attribute.size();
      }
      if (bytes > kMostMovedDeclarations) {
        problem_ = "declares namespaces in more than " + std::to_string(kMostMovedDeclarations) +
                   " bytes on the extensions of the gpx element, which each of their children "
                   "would have to repeat in the merged file";
        problem_line_ = token.line;
        return false;
      }
    }
    if (attributes) {
      tag = empty ? "<extensions/>" : "<extensions>";
      modified = true;
    }
    unit = Unit::kComplete;
  }
  StartUnit(tag, unit, 1, modified, false, lines);
  lines.MarkOpenLine(OpensChildMark(child));
  if (empty && child != RootChild::kExtensions) {
    lines.MarkOpenLine(kMarkClosesChild);
  }
  if (!empty) {
    if (!stack_.Push(token.name)) {
      return TooDeep(token);
    }
    stack_.SetOpenChild(child);
  }
  return true;
}

void MarkupRelayout::TakeRootChildEnd(const MarkupToken& token, MadeLines& lines) {
  bool modified = false;
  const std::string_view tag = forms_.Tag(token, modified);
  if (stack_.OpenChild() == RootChild::kExtensions) {
    // On a line of its own, which the passes leave out, marked as the start tag is.
    StartUnit(tag, Unit::kComplete, 1, modified, false, lines);
    lines.MarkOpenLine(OpensChildMark(RootChild::kExtensions));
    stack_.Pop();
  } else {
    TakeEndTag(tag, modified, lines);
    lines.MarkOpenLine(kMarkClosesChild);
  }
}

bool MarkupRelayout::TakeNamespaces(const MarkupToken& token, bool root) {
  // The element's own depth, once it is pushed; an empty one's declarations go with it.
  const std::size_t depth = stack_.Depth() + 1;
  if (token.text.find(':') != std::string_view::npos) {
    bool limit = false;
    const std::string problem = TakeTagNamespaces(token.text, depth, stack_, root, limit);
    if (!problem.empty()) {
      if (limit) {
        problem_ = problem;
        problem_line_ = token.line;
        return false;
      }
      return Fail(token.line, problem);
    }
  }
  if (token.kind == MarkupKind::kEmptyElementTag) {
    stack_.ForgetDeclarationsDeeperThan(depth - 1);
  }
  return true;
}

bool MarkupRelayout::TooDeep(const MarkupToken& token) {
  problem_ = stack_.Depth() >= ElementStack::kDeepest
                 ? "nests elements more than " + std::to_string(ElementStack::kDeepest) +
                       " deep, more than the merge takes"
                 : "has elements open whose long names take more than " +
                       std::to_string(ElementStack::kMostLongNameBytes) +
                       " bytes, more than the merge takes";
  problem_line_ = token.line;
  return false;
}

void MarkupRelayout::TakeBlankText(std::string_view content, MadeLines& lines) {
  if (!line_has_content_) {
    leading_blanks_ += content;
    if (leading_blanks_.size() > kHeldBlanks) {
      // Too many to hold: they become a text of their own, which blanks are where they are.
      StartUnit({}, Unit::kTextRun, 0, false, false, lines);
    }
  } else if (units_finished_on_line_ == 0 && unit_begins_line_ && !trailing_dropped_) {
    // Kept only while the line may yet stay as it stood; between units, blanks are layout.
    trailing_blanks_ += content;
    if (trailing_blanks_.size() > kHeldBlanks) {
      trailing_blanks_.clear();
      trailing_dropped_ = true;
    }
  }
}

void MarkupRelayout::HoldLeafBlanks(std::string_view blanks, MadeLines& lines) {
  leaf_blanks_ += blanks;
  if (leaf_blanks_.size() > kHeldBlanks) {
    // Too many to hold: they are the leaf's text.
    AppendLeafBlanks(lines);
    unit_kind_ = Unit::kLeafText;
  }
}

void MarkupRelayout::EndLine(MadeLines& lines) {
  if (unit_kind_ == Unit::kNone && !line_has_content_ && stage_ == Stage::kBody) {
    // A blank line stays, as it would where the quick check takes it.
    lines.AddLine(leading_blanks_);
  } else if (unit_kind_ != Unit::kNone) {
    AppendLeafBlanks(lines);
    // A line that held this one unit, unchanged, stays as it was.
    if (unit_begins_line_ && units_finished_on_line_ == 0 && !unit_modified_) {
      lines.ReplaceOpenLineStart(unit_indent_, leading_blanks_);
      lines.Append(trailing_blanks_);
    }
    lines.EndLine();
    unit_kind_ = Unit::kNone;
  }
  BeginLine();
}

void MarkupRelayout::BeginLine() {
  leading_blanks_.clear();
  trailing_blanks_.clear();
  trailing_dropped_ = false;
  line_has_content_ = false;
  units_finished_on_line_ = 0;
}

bool MarkupRelayout::TakeAfterRoot(const MarkupToken& token) {
  // Nothing reads past the closing line; what follows it is only checked.
  const bool allowed = token.kind == MarkupKind::kComment ||
                       token.kind == MarkupKind::kInstruction ||
                       (token.kind == MarkupKind::kText && IsBlankText(token.text));
  if (!allowed) {
    return Fail(token.line, "something stands after the end of the <gpx> element");
  }
  return true;
}

bool MarkupRelayout::End(int line, MadeLines& lines) {
  switch (stage_) {
    case Stage::kProlog:
      return Fail(line, "the file holds no element");
    case Stage::kBody:
      FinishUnit(lines);
      return Fail(line,
                  "the file ends before the <" + std::string(stack_.Top()) + "> element is closed");
    case Stage::kAfterRoot:
      break;
  }
  return true;
}

}  // namespace geoplait
