#include "standing_spans.h"

namespace geoplait {

void StandingSpanFinder::Turn(const LineSource& input, std::uint8_t section_mark) {
  const Section before = walk_.Current();
  const bool in_root = walk_.Take(section_mark);
  if (in_root && walk_.Current() == before) {
    return;
  }
  const std::optional<LineSource::PlaceInInput> place = input.Place();
  if (open_ && place && place->made == open_place_.made) {
    spans_.Set(input_, before, {open_place_.offset, place->offset, counts_});
  }
  // The root's extensions are copied without their own tags, which a span would hold: they
  // are not kept.
  open_ = in_root && place.has_value();
  if (open_) {
    open_place_ = *place;
    counts_ = {};
    counter_.emplace(counts_);
  }
}

}  // namespace geoplait
