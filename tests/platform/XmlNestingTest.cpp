// The nesting guard both programs' XML readers run before parsing.
#include "platform/XmlNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<dict>";
    for (int i = 0; i < levels; ++i)
        text += "</dict>";
    return text;
}

TEST(XmlNesting, CountsOpenElementsOnly)
{
    using kg::platform::XmlNestsWithin;
    EXPECT_TRUE(XmlNestsWithin(Nested(3), 3));
    EXPECT_FALSE(XmlNestsWithin(Nested(4), 3));
    // Siblings, empty elements, comments, CDATA, declarations and quoted
    // attribute values add no depth.
    const struct {
        const char* text;
        bool within2;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!DOCTYPE plist><a><b/><b></b><b/></a>", true},
        {"<a><!-- <b><c><d> --><b></b></a>", true},
        {"<a><![CDATA[<b><c><d>]]></a>", true},
        {"<a x=\"<b>\" y='>'><b></b></a>", true},
        {"<a><b><c></c></b></a>", false},
        {"<a><b", true},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlNestsWithin(c.text, 2), c.within2) << c.text;
}

} // namespace
