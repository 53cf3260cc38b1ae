#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace bassmerge
{
    /** The well-formed UTF-8 sequences by their lead byte: how many continuation bytes
        follow, and the range the first of them must lie in. Other lead bytes start
        nothing; the narrow ranges exclude overlong forms, surrogates and anything above
        U+10FFFF.
    */
    struct Utf8Lead
    {
        unsigned char firstLead, lastLead;
        int continuationBytes;
        unsigned char low, high;
    };

    inline constexpr Utf8Lead utf8Leads[] = {
        { 0xc2, 0xdf, 1, 0x80, 0xbf },
        { 0xe0, 0xe0, 2, 0xa0, 0xbf },
        { 0xe1, 0xec, 2, 0x80, 0xbf },
        { 0xed, 0xed, 2, 0x80, 0x9f },
        { 0xee, 0xef, 2, 0x80, 0xbf },
        { 0xf0, 0xf0, 3, 0x90, 0xbf },
        { 0xf1, 0xf3, 3, 0x80, 0xbf },
        { 0xf4, 0xf4, 3, 0x80, 0x8f },
    };

    /** Strict UTF-8; the framework's strings miscount anything else and write past their end. */
    inline bool isValidUtf8 (std::string_view text)
    {
        const auto* p = reinterpret_cast<const unsigned char*> (text.data());
        const auto* end = p + text.size();

        while (p < end)
        {
            const auto lead = *p++;

            if (lead < 0x80)
                continue;

            const auto* form = std::find_if (std::begin (utf8Leads), std::end (utf8Leads), [lead] (const Utf8Lead& l)
                                             { return lead >= l.firstLead && lead <= l.lastLead; });

            if (form == std::end (utf8Leads) || end - p < form->continuationBytes || *p < form->low || *p > form->high)
                return false;

            for (int i = 1; i < form->continuationBytes; ++i)
                if ((p[i] & 0xc0) != 0x80)
                    return false;

            p += form->continuationBytes;
        }

        return true;
    }
} // namespace bassmerge
