/*
 * Reads GPX xsd:dateTime text as instants, and finds, line by line, the time child of each track
 * point, route point or waypoint. Line() sorts each laid-out line by its first bytes, notes
 * whether the point in hand may still have its time, and gathers a time element's text, over
 * several lines when needed up to kLongestTime, for Take(). Take() reads the first time of each
 * kind at once, but for later ones only copies the text, which Last() reads when asked.
 * OrderingTime() prefers the first track point time, else the first route point or waypoint time
 * met.
 */
#include "point_times.h"

#include "byte_classes.h"
#include "track_names.h"

#include <cstring>

namespace geoplait {
namespace {

constexpr std::string_view kTimeStart = "<time>";
constexpr std::string_view kTimeEnd = "</time>";

// Reads count digits at at into value.
bool Digits(std::string_view text, std::size_t& at, int count, std::int64_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i, ++at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
      return false;
    }
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) {
    return false;
  }
  ++at;
  return true;
}

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Counts years from March, so February and its leap day fall last. Example: 1970-01-01 gives
  // year 1969, era 4, year_of_era 369, day_of_year 306 and day_of_era 135080, and 584388 + 135080
  // - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years, so each era spans exactly 400 years.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

int DaysInMonth(std::int64_t year, std::int64_t month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsXmlSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

bool ReadInstant(std::string_view text, Instant& instant) {
  text = Trimmed(text);
  std::size_t at = 0;
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, at, 4, year) || !Expect(text, at, '-') || !Digits(text, at, 2, month) ||
      !Expect(text, at, '-') || !Digits(text, at, 2, day) || !Expect(text, at, 'T') ||
      !Digits(text, at, 2, hour) || !Expect(text, at, ':') || !Digits(text, at, 2, minute) ||
      !Expect(text, at, ':') || !Digits(text, at, 2, second)) {
    return false;
  }
  // The month is checked first, so DaysInMonth() indexes inside its table. 24:00:00 and a leap
  // second 60 are let through.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 24 ||
      minute > 59 || second > 60 || (hour == 24 && (minute != 0 || second != 0))) {
    return false;
  }
  std::int32_t nanoseconds = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    const std::size_t digits_from = at;
    // The first digit is tenths of a second: ".5" gives 500000000. After nine digits scale is 0,
    // so later digits add nothing.
    std::int32_t scale = 100000000;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      nanoseconds += (text[at] - '0') * scale;
      scale /= 10;
    }
    // A point with no digits after it is no time.
    if (at == digits_from) {
      return false;
    }
  }
  std::int64_t offset = 0;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const bool east = text[at] == '+';
    ++at;
    std::int64_t offset_hours = 0, offset_minutes = 0;
    if (!Digits(text, at, 2, offset_hours) || !Expect(text, at, ':') ||
        !Digits(text, at, 2, offset_minutes) || offset_hours > 14 || offset_minutes > 59) {
      return false;
    }
    // "+02:00" gives 7200, which is subtracted below, so 12:00+02:00 names 10:00Z.
    offset = (offset_hours * 60 + offset_minutes) * 60 * (east ? 1 : -1);
  }
  // Anything left after the time or offset, other than the trimmed blanks, fails.
  if (at != text.size()) {
    return false;
  }
  // A leap second counts as the last second of its minute, as sorting needs no more.
  instant.seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                    (second == 60 ? 59 : second) - offset;
  instant.nanoseconds = nanoseconds;
  return true;
}

void PointTimes::Line(std::string_view line, std::size_t at) {
  // Pieces are joined by a blank, which Trimmed() removes when the value stands on a line of its
  // own between the tags.
  if (in_time_) {
    const std::string_view content = line.substr(at);
    const std::size_t end = content.find(kTimeEnd);
    time_text_ += ' ';
    time_text_ += content.substr(0, end == std::string_view::npos ? content.size() : end);
    if (end != std::string_view::npos) {
      in_time_ = false;
      Take(time_text_);
    } else if (time_text_.size() > kLongestTime) {
      in_time_ = false;
    }
    return;
  }
  // Every line of a pass comes here: most are told apart by their first two bytes.
  if (line.size() - at < 2 || line[at] != '<') {
    return;
  }
  const std::string_view content = line.substr(at);
  const char name = content[1];
  // Kinds 0 to 2 follow PointKind and index kNames and kEnds.
  const int kind = name == 't' ? 0 : name == 'r' ? 1 : name == 'w' ? 2 : -1;
  static constexpr std::string_view kNames[] = {"trkpt ", "rtept ", "wpt "};
  if (kind >= 0 && BeginsWithPointTag(line, at, kNames[kind])) {
    // A point that ends on its line has no time child.
    in_point_ = !content.ends_with("/>");
    kind_ = static_cast<PointKind>(kind);
    return;
  }
  if (!in_point_) {
    return;
  }
  // The point's own time stands before its extensions and its end.
  static constexpr std::string_view kEnds[] = {"</trkpt", "</rtept", "</wpt"};
  if ((name == 'e' && content.starts_with("<extensions")) ||
      (name == '/' && content.starts_with(kEnds[static_cast<int>(kind_)]))) {
    in_point_ = false;
    return;
  }
  if (name != 't' || !content.starts_with(kTimeStart)) {
    return;
  }
  // Only the first time child of a point is taken; later ones wait for the next point.
  in_point_ = false;
  const std::string_view rest = content.substr(kTimeStart.size());
  // Mostly the time's end tag ends the line.
  const std::size_t end =
      rest.ends_with(kTimeEnd) ? rest.size() - kTimeEnd.size() : rest.find(kTimeEnd);
  if (end != std::string_view::npos) {
    Take(rest.substr(0, end));
  } else if (rest.size() <= kLongestTime) {
    in_time_ = true;
    time_text_.assign(rest);
  }
}

// The first time of each kind is read and kept as both first and last; each later one only
// replaces the raw last text.
void PointTimes::Take(std::string_view text) {
  const auto kind = static_cast<int>(kind_);
  if (first_[kind]) {
    // Read when asked for.
    if (text.size() <= kLongestTime) {
      // Fits, since last_text_ holds kLongestTime bytes per kind.
      std::memcpy(last_text_[kind], text.data(), text.size());
      last_size_[kind] = text.size();
      last_read_[kind] = false;
    }
    return;
  }
  PointTime time;
  if (!ReadInstant(text, time.instant)) {
    return;
  }
  time.text = Trimmed(text);
  first_[kind] = time;
  // Set once, so it holds the first route point or waypoint time, whichever kind came first.
  if (kind_ != PointKind::kTrackPoint && !first_other_) {
    first_other_ = time;
    other_kind_ = kind_;
  }
  last_[kind] = std::move(time);
}

const std::optional<PointTime>& PointTimes::Last(PointKind kind) {
  const auto k = static_cast<int>(kind);
  // The stored text is read only once per new text; a text that does not read clears the last
  // time, even when earlier times read.
  if (!last_read_[k]) {
    last_read_[k] = true;
    PointTime time;
    const std::string_view text(last_text_[k], last_size_[k]);
    if (ReadInstant(text, time.instant)) {
      time.text = Trimmed(text);
      last_[k] = std::move(time);
    } else {
      last_[k].reset();
    }
  }
  return last_[k];
}

const std::optional<PointTime>& PointTimes::OrderingTime(PointKind& kind) const {
  if (First(PointKind::kTrackPoint)) {
    kind = PointKind::kTrackPoint;
    return First(PointKind::kTrackPoint);
  }
  kind = other_kind_;
  return first_other_;
}

}  // namespace geoplait
