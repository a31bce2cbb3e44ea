#pragma once

#include "gpx_sections.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {

// The names of the elements open at a point of an input, the root first. Its memory grows
// with the depth of the document, not with its length, up to a fixed budget: no more than
// kDeepest elements open, and no more than kMostLongNameBytes in the names longer than a slot
// holds. Every laid-out line pushes or pops a name, so the common name is kept in a slot of
// its own, copied and compared without a call.
class ElementStack {
 public:
  static constexpr std::size_t kDeepest = 4096;
  static constexpr std::size_t kMostLongNameBytes = 64 * 1024;

  // False, and nothing pushed, beyond the budget.
  bool Push(std::string_view name) {
    if (depth_ == room_) {
      if (room_ >= kDeepest) {
        return false;
      }
      slots_.resize(depth_ + 16);
      room_ = slots_.size();
    }
    Slot& slot = slots_[depth_];
    if (name.size() <= Slot::kShort) {
      for (std::size_t i = 0; i < name.size(); ++i) {
        slot.name[i] = name[i];
      }
    } else {
      if (long_name_bytes_ + name.size() > kMostLongNameBytes) {
        return false;
      }
      long_name_bytes_ += name.size();
      slot.long_name.assign(name);
    }
    slot.length = name.size();
    ++depth_;
    return true;
  }
  // What PushFromPaddedText() reads from a name's start, whatever its length.
  static constexpr std::size_t kPaddedNameRead = 40;
  // The same, for a name with at least kPaddedNameRead bytes after its start that may be read:
  // the line check's names stand in a block with its padding behind it.
  [[gnu::always_inline]] bool PushFromPaddedText(const char* name, std::size_t length) {
    if (length > Slot::kShort || depth_ == room_) {
      return Push(std::string_view(name, length));
    }
    Slot& slot = slots_[depth_++];
    slot.length = length;
    std::memcpy(slot.name, name, Slot::kShort);
    return true;
  }
  [[gnu::always_inline]] void Pop() {
    Slot& slot = slots_[--depth_];
    if (slot.length > Slot::kShort) [[unlikely]] {
      long_name_bytes_ -= slot.length;
      // Its memory goes too, so that long names pushed one after another at every depth add
      // up to no more than the budget.
      std::string().swap(slot.long_name);
    }
    if (deepest_declaration_ > depth_) [[unlikely]] {
      ForgetDeclarationsDeeperThan(depth_);
    }
  }

  // The namespace prefixes that the open elements declare, for the names that use them: at
  // most kMostDeclarations of them, of kMostDeclarationBytes. The namespace name of a prefix,
  // or empty where none binds it: a declaration binds none to an empty name.
  static constexpr std::size_t kMostDeclarations = 4096;
  static constexpr std::size_t kMostDeclarationBytes = 256 * 1024;
  // Binds prefix for the element at depth and those inside it; false beyond the budget.
  bool Declare(std::string_view prefix, std::string_view name, std::size_t depth) {
    if (declarations_.size() >= kMostDeclarations ||
        declaration_bytes_.size() + prefix.size() + name.size() > kMostDeclarationBytes) {
      return false;
    }
    declarations_.push_back({declaration_bytes_.size(), prefix.size(), name.size(), depth});
    declaration_bytes_.append(prefix).append(name);
    deepest_declaration_ = std::max(deepest_declaration_, depth);
    ++scope_generation_;
    return true;
  }
  std::string_view NamespaceOf(std::string_view prefix) const {
    const std::string_view bytes = declaration_bytes_;
    for (auto at = declarations_.rbegin(); at != declarations_.rend(); ++at) {
      if (bytes.substr(at->at, at->prefix_length) == prefix) {
        return bytes.substr(at->at + at->prefix_length, at->name_length);
      }
    }
    return {};
  }
  [[gnu::noinline]] void ForgetDeclarationsDeeperThan(std::size_t depth) {
    if (deepest_declaration_ <= depth) {
      return;
    }
    while (!declarations_.empty() && declarations_.back().depth > depth) {
      declaration_bytes_.resize(declarations_.back().at);
      declarations_.pop_back();
    }
    deepest_declaration_ = declarations_.empty() ? 0 : declarations_.back().depth;
    ++scope_generation_;
  }
  // Changes whenever the prefixes in scope do: what was found bound may since have gone.
  std::uint32_t ScopeGeneration() const { return scope_generation_; }
  // What the open child of the root is, for the passes; set where it was pushed.
  RootChild OpenChild() const { return open_child_; }
  void SetOpenChild(RootChild child) {
    open_child_ = child;
    SetInSegment(false);
  }
  // Whether a segment of a track that is a child of the root is open, whose children's lines
  // are marked too where the reader asks for it; set where it was pushed and popped.
  bool InSegment() const { return in_segment_; }
  void SetInSegment(bool in) {
    in_segment_ = in;
    marked_depth_ = in && marks_segment_children_ ? 3 : 2;
  }
  bool MarksSegmentChildren() const { return marks_segment_children_; }
  void SetMarksSegmentChildren(bool mark) { marks_segment_children_ = mark; }
  // The deepest that a line may begin at and be marked for the passes (gpx_sections.h): the
  // root's children's lines, and a segment's children's.
  std::size_t MarkedDepth() const { return marked_depth_; }
  // Whether the element on top is named as length bytes at name, which has at least 16 bytes
  // after its start that may be read.
  bool TopIs(const char* name, std::size_t length) const {
    const Slot& slot = slots_[depth_ - 1];
    if (slot.length != length) {
      return false;
    }
    if (length > 16) {
      return std::string_view(name, length) == Top();
    }
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.name));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    const unsigned wanted = (1U << length) - 1;
    return (same & wanted) == wanted;
#else
    return std::memcmp(name, slot.name, length) == 0;
#endif
  }
  // The same for a name with nothing after it that may be read.
  bool TopEquals(std::string_view name) const {
    const Slot& slot = slots_[depth_ - 1];
    if (slot.length != name.size()) {
      return false;
    }
    if (name.size() > Slot::kShort) {
      return name == slot.long_name;
    }
    // Names are short: a loop costs less than a call.
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (name[i] != slot.name[i]) {
        return false;
      }
    }
    return true;
  }
  std::string_view Top() const {
    const Slot& slot = slots_[depth_ - 1];
    return slot.length <= Slot::kShort ? std::string_view(slot.name, slot.length)
                                       : std::string_view(slot.long_name);
  }
  std::size_t Depth() const {
    return depth_;
  }
  bool Empty() const {
    return depth_ == 0;
  }

 private:
  struct Slot {
    static constexpr std::size_t kShort = kPaddedNameRead;
    char name[kShort];
    std::size_t length;
    std::string long_name;
  };
  std::vector<Slot> slots_;
  std::size_t room_ = 0;  // slots_.size(), without a division
  std::size_t depth_ = 0;
  std::size_t long_name_bytes_ = 0;
  RootChild open_child_ = RootChild::kNone;
  std::size_t marked_depth_ = 2;
  bool marks_segment_children_ = false;
  bool in_segment_ = false;

  // A prefix and its namespace name, one after the other in declaration_bytes_, which keeps
  // its memory as they come and go.
  struct Declaration {
    std::size_t at;
    std::size_t prefix_length;
    std::size_t name_length;
    std::size_t depth;
  };
  std::vector<Declaration> declarations_;  // the outermost first
  std::string declaration_bytes_;
  std::size_t deepest_declaration_ = 0;
  std::uint32_t scope_generation_ = 0;
};

}  // namespace geoplait
