#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// The names of the elements open at a point of an input, the root first. Its memory grows
// with the depth of the document, not with its length. Every laid-out line pushes or pops a
// name, so the common name is kept in a slot of its own, copied and compared without a call.
class ElementStack {
 public:
  void Push(std::string_view name) {
    if (depth_ == slots_.size()) {
      slots_.resize(depth_ + 16);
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
  void Pop() { --depth_; }
  std::string_view Top() const {
    const Slot& slot = slots_[depth_ - 1];
    return slot.length <= Slot::kShort ? std::string_view(slot.name, slot.length)
                                       : std::string_view(slot.long_name);
  }
  std::size_t Depth() const { return depth_; }
  bool Empty() const { return depth_ == 0; }

 private:
  struct Slot {
    static constexpr std::size_t kShort = 40;
    char name[kShort];
    std::size_t length;
    std::string long_name;
  };
  std::vector<Slot> slots_;
  std::size_t depth_ = 0;
};

}  // namespace geoplait
