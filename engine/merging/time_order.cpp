#include "error_text.h"
#include "merge_engine.h"

#include <algorithm>
#include <numeric>

namespace geoplait {

bool MergeEngine::OrderInputsByTime() {
  const int count = host_.EntryCount();
  ordering_times_.assign(static_cast<std::size_t>(count), PointTimes());
  for (int i = 0; i < count; ++i) {
    const std::string path = host_.EntryText(i);
    // Each in its own encoding, as if it came first: the order decides which does.
    ReadingOptions reading;
    reading.first = true;
    OpenedInput opened = OpenInputAs(path, reading);
    if (!opened.lines) {
      return false;
    }
    LineSource& input = *opened.lines;
    PointTimes& times = ordering_times_[static_cast<std::size_t>(i)];
    // Read as far as the first timed track point, which decides.
    bool line_start = true;
    while (input.ReadLine()) {
      if (line_start) {
        times.Line(input.Line());
        if (times.First(PointKind::kTrackPoint)) {
          break;
        }
      }
      line_start = input.EndsPhysicalLine();
    }
    if (InputFailed(input, path)) {
      return false;
    }
  }
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Stable: inputs of one time, and those without, keep the order given.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    PointKind kind_a = PointKind::kTrackPoint;
    PointKind kind_b = PointKind::kTrackPoint;
    const auto& time_a = ordering_times_[static_cast<std::size_t>(a)].OrderingTime(kind_a);
    const auto& time_b = ordering_times_[static_cast<std::size_t>(b)].OrderingTime(kind_b);
    if (!time_a || !time_b) {
      return time_a.has_value() && !time_b.has_value();
    }
    return time_a->instant < time_b->instant;
  });
  order_ = std::move(order);
  pass_times_.assign(static_cast<std::size_t>(count), PointTimes());
  return true;
}

void MergeEngine::WarnOfOverlappingTimes() {
  // The span of an input: from the time that ordered it to the last of that kind of point.
  struct Span {
    const PointTime* first = nullptr;
    const PointTime* last = nullptr;
  };
  const auto span_of = [&](int position) {
    Span span;
    const auto index = static_cast<std::size_t>(order_.at(static_cast<std::size_t>(position)));
    PointKind kind = PointKind::kTrackPoint;
    const auto& first = ordering_times_.at(index).OrderingTime(kind);
    const auto& last = pass_times_.at(static_cast<std::size_t>(position)).Last(kind);
    if (first) {
      span.first = &*first;
      span.last = last ? &*last : &*first;
    }
    return span;
  };
  for (int position = 0; position + 1 < InputCount(); ++position) {
    const Span span = span_of(position);
    const Span next = span_of(position + 1);
    if (span.first == nullptr || next.first == nullptr) {
      break;  // the untimed inputs come last
    }
    if (next.first->instant < span.last->instant) {
      host_.Warn("the times of " + ShownName(InputPath(position)) + " (" + span.first->text +
                 " to " + span.last->text + ") and " + ShownName(InputPath(position + 1)) + " (" +
                 next.first->text + " to " + next.last->text + ") overlap");
    }
  }
}

}  // namespace geoplait
