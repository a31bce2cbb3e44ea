#include "number_reading.h"

#include "byte_classes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace geoplait {
namespace {

// The arithmetic is done in x87 extended precision; merged files depend on its rounding.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 extended format with a 64-bit mantissa");

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// 10 to the power of exponent, by repeated squaring in extended precision.
long double PowerOfTenBySquaring(int exponent) {
  long double power = 1.0L;
  long double square = 10.0L;
  for (unsigned bits = static_cast<unsigned>(exponent); bits != 0; bits >>= 1) {
    if (bits & 1U) {
      power *= square;
    }
    square *= square;
  }
  return power;
}

// The powers that coordinates need, made once the same way: every point line asks for two.
const std::array<long double, 32> kSmallPowersOfTen = [] {
  std::array<long double, 32> powers{};
  for (std::size_t i = 0; i < powers.size(); ++i) {
    powers[i] = PowerOfTenBySquaring(static_cast<int>(i));
  }
  return powers;
}();

long double PowerOfTen(int exponent) {
  return static_cast<std::size_t>(exponent) < kSmallPowersOfTen.size()
             ? kSmallPowersOfTen[static_cast<std::size_t>(exponent)]
             : PowerOfTenBySquaring(exponent);
}

// The digits that text holds from from on, if fewer than eight: how many (8 for eight or more),
// and the number that they make. Eight bytes are looked at together.
struct LeadingDigits {
  int count;
  std::uint64_t value;
};
[[gnu::always_inline]] inline LeadingDigits FewerThanEightDigits(std::string_view text,
                                                                 std::size_t from) {
  std::uint64_t chunk = 0;
  if (text.size() - from >= 8) {
    std::memcpy(&chunk, text.data() + from, 8);
  } else {
    // The text may end anywhere: the zero bytes after its end are no digits.
    char bytes[8] = {};
    for (std::size_t k = 0; from + k < text.size(); ++k) {
      bytes[k] = text[from + k];
    }
    std::memcpy(&chunk, bytes, 8);
  }
  const std::uint64_t values = chunk ^ 0x3030303030303030U;  // a digit's value, in its byte
  constexpr std::uint64_t kHigh = 0x8080808080808080U;
  const std::uint64_t not_digits = (((values & ~kHigh) + 0x7676767676767676U) | values) & kHigh;
  if (not_digits == 0) {
    return {8, 0};
  }
  const int count = __builtin_ctzll(not_digits) / 8;
  if (count == 0) {
    return {0, 0};
  }
  // The digits moved to the end of eight, behind zeros, and combined in pairs, fours, eights.
  std::uint64_t v = values << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFU) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000FF000000FFU) * (1 + (10000ULL << 32)))) >>
      32;
  return {count, v};
}

constexpr std::uint64_t kIntegerPowersOfTen[8] = {1,     10,     100,     1000,
                                                  10000, 100000, 1000000, 10000000};

}  // namespace

void ReadNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) {
    ++i;
  }
  if (i == text.size()) {
    return;
  }
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  value = 0;

  // Every step of the accumulation is stored as a double. While the digits so far stay below
  // 2^53 that is exact, so they are gathered as an integer, which is much faster.
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::uint64_t exact = 0;
  bool is_exact = true;
  double v = 0;
  int digits = 0;
  int fraction_digits = 0;
  const auto accumulate = [&](char digit) {
    if (is_exact) {
      exact = 10 * exact + static_cast<std::uint64_t>(digit - '0');
      if (exact >= kExactLimit) {
        v = static_cast<double>(exact);
        is_exact = false;
      }
    } else {
      v = static_cast<double>(10.0L * v + (digit - '0'));
    }
  };
  // A coordinate has no more digits than stay below 2^53 (15 do): they are gathered without
  // the checks of accumulate(), which longer numbers are read with again. Most have fewer than
  // eight before the point and after it.
  std::size_t end = i;
  std::uint64_t gathered = 0;
  int integer_digits = 0;
  const LeadingDigits integer = FewerThanEightDigits(text, i);
  const auto point_at = i + static_cast<std::size_t>(integer.count);
  const bool fraction_follows = point_at < text.size() && text[point_at] == '.';
  const LeadingDigits fraction = integer.count < 8 && fraction_follows
                                     ? FewerThanEightDigits(text, point_at + 1)
                                     : LeadingDigits{0, 0};
  if (integer.count < 8 && fraction.count < 8) {
    integer_digits = integer.count;
    fraction_digits = fraction.count;
    gathered = integer.value * kIntegerPowersOfTen[fraction.count] + fraction.value;
    end = point_at + (fraction_follows ? 1 + static_cast<std::size_t>(fraction.count) : 0);
  } else {
    while (end < text.size() && IsDigit(text[end])) {
      gathered = 10 * gathered + static_cast<std::uint64_t>(text[end++] - '0');
    }
    integer_digits = static_cast<int>(end - i);
    if (end < text.size() && text[end] == '.') {
      const std::size_t fraction_from = ++end;
      while (end < text.size() && IsDigit(text[end])) {
        gathered = 10 * gathered + static_cast<std::uint64_t>(text[end++] - '0');
      }
      fraction_digits = static_cast<int>(end - fraction_from);
    }
  }
  constexpr int kMostGathered = 15;
  if (integer_digits + fraction_digits <= kMostGathered) {
    exact = gathered;
    digits = integer_digits + fraction_digits;
    i = end;
  } else {
    fraction_digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      accumulate(text[i]);
    }
    if (i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits, ++fraction_digits) {
        accumulate(text[i]);
      }
    }
  }
  if (digits == 0) {
    return;
  }
  if (is_exact) {
    v = static_cast<double>(exact);
  }

  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    if (i == text.size() || !IsDigit(text[i])) {
      return;
    }
    // Digits past the point where the exponent is certain to overflow change nothing.
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (exponent < 3080) {
        exponent = 10 * exponent + (text[i] - '0');
      }
    }
    if (exponent_negative) {
      exponent = -exponent;
    }
  }

  int n = exponent - fraction_digits;
  n = std::clamp(n, -30800, 30800);
  if (n <= -307) {
    v = static_cast<double>(v * 1e-154L);
    n += 154;
  }
  if (n < -307) {
    v = 0;
  } else if (n > 308) {
    v = std::numeric_limits<double>::infinity();
  } else if (n < 0) {
    v = static_cast<double>(v / PowerOfTen(-n));
  } else if (n > 0) {
    const long double product = v * PowerOfTen(n);
    if (v > 1 && product > std::numeric_limits<double>::max()) {
      v = std::numeric_limits<double>::infinity();
    } else {
      v = static_cast<double>(product);
    }
  }
  value = negative ? -v : v;
}

std::string FormatBoundsValue(double value) {
  if (std::isinf(value)) {
    return value > 0 ? "+INF" : "-INF";
  }
  if (std::isnan(value)) {
    return "NAN";
  }
  if (value == 0) {
    return "0.000000000000000";
  }
  const long double extended = value;
  char text[128];
  const long double magnitude = std::fabs(extended);
  if (magnitude >= 1e40L) {
    // No coordinate comes near; an exponent form keeps the line short.
    const auto result =
        std::to_chars(text, text + sizeof text, extended, std::chars_format::scientific, 15);
    return std::string(text, result.ptr);
  }
  if (magnitude < 1e4L) {
    const auto result =
        std::to_chars(text, text + sizeof text, extended, std::chars_format::fixed, 15);
    return std::string(text, result.ptr);
  }
  // Five or more digits before the point: 19 significant digits, then zeros.
  const auto result =
      std::to_chars(text, text + sizeof text, extended, std::chars_format::scientific, 18);
  const std::string_view scientific(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t e = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (IsDigit(c)) {
      digits += c;
    }
  }
  int point = 0;
  std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), point);
  if (scientific[e + 1] == '-') {
    point = -point;
  }
  const std::size_t integer_digits = static_cast<std::size_t>(point) + 1;
  digits.resize(integer_digits + 15, '0');
  std::string formatted = negative ? "-" : "";
  formatted.append(digits, 0, integer_digits);
  formatted += '.';
  formatted.append(digits, integer_digits, 15);
  return formatted;
}

}  // namespace geoplait
