#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/** The editor's palette and its one way of making fonts. */
namespace EditorStyle
{
    inline const juce::Colour freqAccent { 0xffff9f43 };
    inline const juce::Colour widthAccent { 0xff39c6f4 };
    inline const juce::Colour backgroundColour { 0xff14161b };
    inline const juce::Colour textColour { 0xffe6e9ef };
    inline const juce::Colour dimTextColour { 0xff8a93a3 };
    inline const juce::Colour panelColour { 0xff1c1f26 };
    inline const juce::Colour gridColour { 0xff2b303a };
    inline const juce::Colour outlineColour { 0xff3a404c };
    inline const juce::Colour controlColour { 0xff252932 };
    inline const juce::Colour warningColour { 0xffff6b6b };

    /** A font of the default typeface at the given pixel height. */
    inline juce::Font makeFont (float height, bool bold)
    {
        const auto style = bold ? juce::Font::bold : juce::Font::plain;

       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions ({}, height, style));
       #else
        return juce::Font (height, style);
       #endif
    }
} // namespace EditorStyle
