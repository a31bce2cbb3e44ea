#pragma once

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
// with the depth of the document, not with its length. Every laid-out line pushes or pops a
// name, so the common name is kept in a slot of its own, copied and compared without a call.
class ElementStack {
 public:
  void Push(std::string_view name) {
    if (depth_ == room_) {
      slots_.resize(depth_ + 16);
      room_ = slots_.size();
    }
    Slot& slot = slots_[depth_++];
    slot.length = name.size();
    if (name.size() <= Slot::kShort) {
      for (std::size_t i = 0; i < name.size(); ++i) {
        slot.name[i] = name[i];
      }
    } else {
      slot.long_name.assign(name);
    }
  }
  // The same, for a name with at least 48 bytes after its start that may be read: the line
  // check's names stand in a block with its padding behind it.
  [[gnu::always_inline]] void PushFromPaddedText(const char* name, std::size_t length) {
    if (length > Slot::kShort || depth_ == room_) {
      Push(std::string_view(name, length));
      return;
    }
    Slot& slot = slots_[depth_++];
    slot.length = length;
    std::memcpy(slot.name, name, Slot::kShort);
  }
  void Pop() { --depth_; }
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
    static constexpr std::size_t kShort = 40;
    char name[kShort];
    std::size_t length;
    std::string long_name;
  };
  std::vector<Slot> slots_;
  std::size_t room_ = 0;  // slots_.size(), without a division
  std::size_t depth_ = 0;
};

}  // namespace geoplait
