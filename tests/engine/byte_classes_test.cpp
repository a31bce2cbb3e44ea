// The table of byte classes against the definitions it stands for, on every byte value.
#include "byte_classes.h"

#include <gtest/gtest.h>

#include <cctype>

namespace geoplait {
namespace {

TEST(ByteClasses, EveryByteIsClassedAsItsDefinitionSays) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const char c = static_cast<char>(value);
    // XML 1.0, production S.
    const bool xml_space = value == 0x20 || value == 0x09 || value == 0x0D || value == 0x0A;
    EXPECT_EQ(IsXmlSpace(c), xml_space);
    EXPECT_EQ(IsLineBlank(c), value == 0x20 || value == 0x09);
    // The C locale's isspace(), which the number reading passes over as strtod() would.
    EXPECT_EQ(IsCSpace(c), std::isspace(value) != 0);
  }
}

}  // namespace
}  // namespace geoplait
