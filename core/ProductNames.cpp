/*
 * Builds the window title from the product title, a blank and a processor tag.
 */
#include "core/ProductNames.h"

std::string ProcessorTag(int code)
{
    switch (code) {
    case 2:
        return "X86";
    case 4:
        return "X64";
    default:
        return "";
    }
}

std::string WindowTitle()
{
    return std::string(ProductTitle) + " " + ProcessorTag(2);
}
