#pragma once

#include "gpx_sections.h"

#include <cstdint>

namespace geoplait {

// What the passes have learnt of one input's sections as they read it: the sections it lacks,
// so that no later pass reads it for one of them. An input is read once for each section it
// has, and a pass that ends its section where the next one begins learns what lies between.
class KnownSections {
 public:
  bool Lacks(Section section) const { return (lacking_ & Bit(section)) != 0; }
  // The input went on from from to to: what lies between them it lacks.
  void Passed(Section from, Section to) {
    for (int s = static_cast<int>(from) + 1; s < static_cast<int>(to); ++s) {
      lacking_ |= Bit(static_cast<Section>(s));
    }
  }
  // The root closed in last: what comes after it the input lacks.
  void EndedIn(Section last) { Passed(last, static_cast<Section>(kSectionCount + 1)); }

 private:
  static std::uint8_t Bit(Section section) {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(section));
  }
  std::uint8_t lacking_ = 0;
};

// Follows an input's sections line by line, from the marks of its lines (LineSource::Mark()):
// the section in hand only ever moves on, at a child of the root that begins a later one.
class SectionWalk {
 public:
  explicit SectionWalk(KnownSections& known) : known_(known) {}

  // Takes the mark of the next line; false once the root has closed.
  [[gnu::always_inline]] bool Take(std::uint8_t mark) {
    extensions_tag_ = false;
    if (mark == 0) {
      return true;
    }
    if ((mark & kMarkClosesRoot) != 0) {
      known_.EndedIn(current_);
      return false;
    }
    const RootChild opened = OpenedChild(mark);
    const Section section = SectionOf(opened);
    if (section > current_) {
      known_.Passed(current_, section);
      current_ = section;
    }
    extensions_tag_ = opened == RootChild::kExtensions;
    return true;
  }

  // The section that the line taken last belongs to; kNone before the first.
  Section Current() const { return current_; }

  // Whether the line taken last is a start or end tag of the root's own extensions element,
  // which stand on lines of their own.
  bool AtExtensionsTag() const { return extensions_tag_; }

 private:
  KnownSections& known_;
  Section current_ = Section::kNone;
  bool extensions_tag_ = false;
};

}  // namespace geoplait
