#pragma once

#include <ostream>

namespace testing_support
{
// One row of a table of text-in, text-out cases (UTF-8).
struct TextMappingCase
{
    const char* input;
    const char* expected;
};

inline void PrintTo (const TextMappingCase& c, std::ostream* os)
{
    *os << '"' << c.input << "\" -> \"" << c.expected << '"';
}
} // namespace testing_support
