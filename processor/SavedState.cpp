#include "processor/BassmergeProcessor.h"
#include "processor/ExactlyEqual.h"
#include "processor/StrictUtf8.h"

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A host hands setStateInformation whatever its project file holds, and the framework's
// UTF-8 strings, XML parser and number reader are not safe on every input. So the blob's
// header is read here, its text is checked to be UTF-8, the document is read by expat,
// and only checked text and numbers that are safe to read reach the framework.
namespace
{
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    //==============================================================================
    constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!" little-endian
    constexpr int headerSize = 8; // the magic and the text length

    /** The XML text of a state blob, or nothing when the header is not that of one. The
        length field is cut to the data present, and the text ends at a zero byte.
    */
    std::optional<std::string_view> findStateText (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= headerSize)
            return {};

        const auto* bytes = static_cast<const unsigned char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
            return {};

        const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return {};

        const std::string_view text (reinterpret_cast<const char*> (bytes + headerSize),
                                     (size_t) std::min (length, sizeInBytes - headerSize));
        return text.substr (0, text.find ('\0'));
    }

    //==============================================================================
    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    /** The framework reads an attribute whose name starts with "base64:" as binary data: the
        text before the first '.' is a byte count, read without an overflow check and
        allocated at once. Safe for it are a text without a '.' (kept as text) and a count of
        at most nine digits that the characters after the '.' can hold, six bits each, as
        the framework writes them.
    */
    bool isSafeBinaryText (std::string_view text)
    {
        constexpr size_t maxCountDigits = 9;
        const auto dot = text.find ('.');

        if (dot == std::string_view::npos)
            return true;

        const auto count = text.substr (0, dot);

        if (count.size() > maxCountDigits || ! std::all_of (count.begin(), count.end(), isDigit))
            return false;

        std::uint64_t bytes = 0;

        for (auto digit : count)
            bytes = bytes * 10 + (std::uint64_t) (digit - '0');

        return bytes * 8 <= (std::uint64_t) (text.size() - dot - 1) * 6;
    }

    bool namesBinaryData (std::string_view attributeName)
    {
        return attributeName.substr (0, 7) == "base64:";
    }

    /** The name the framework's tree gives an attribute's property: binary data, which
        has a '.' in it, loses the prefix.
    */
    std::string_view propertyNameFor (std::string_view attributeName, std::string_view text)
    {
        if (namesBinaryData (attributeName) && text.find ('.') != std::string_view::npos)
            return attributeName.substr (7);

        return attributeName;
    }

    //==============================================================================
    /** Reads a document with expat into the elements and attributes it holds; text,
        comments and instructions are dropped, as the parameter tree has no place for them.
        Expat gets the text as UTF-8 whatever its declaration says, reports names and values
        in UTF-8, and refuses anything that is not well-formed, that holds binary data the
        framework cannot read safely, or whose attributes would give the tree a property
        twice or one without a name.
    */
    class DocumentReader
    {
    public:
        static std::unique_ptr<juce::XmlElement> read (std::string_view text)
        {
            DocumentReader reader;

            if (reader.parser == nullptr)
                return {};

            const auto status = XML_Parse (reader.parser, text.data(), (int) text.size(), XML_TRUE);
            return status == XML_STATUS_OK ? std::move (reader.root) : nullptr;
        }

        ~DocumentReader()
        {
            if (parser != nullptr)
                XML_ParserFree (parser);
        }

    private:
        // The framework builds, copies and frees trees recursively, so a document nested
        // deeper than any state needs is refused before it can exhaust the stack.
        static constexpr size_t maxDepth = 256;

        DocumentReader()
            : parser (XML_ParserCreate ("UTF-8"))
        {
            if (parser == nullptr)
                return;

            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
        }

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& reader = *static_cast<DocumentReader*> (userData);

            if (reader.stopped)
                return;

            if (reader.open.size() >= maxDepth)
            {
                reader.stop();
                return;
            }

            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

            // Only what the document states: attribute defaults from a DTD are left out.
            const auto numSpecified = XML_GetSpecifiedAttributeCount (reader.parser);

            // A property the tree holds twice, or under no name, saves other than it reads.
            std::set<std::string_view> propertyNames;

            for (int i = 0; i + 1 < numSpecified; i += 2)
            {
                const auto propertyName = propertyNameFor (attributes[i], attributes[i + 1]);

                if ((namesBinaryData (attributes[i]) && ! isSafeBinaryText (attributes[i + 1]))
                    || propertyName.empty() || ! propertyNames.insert (propertyName).second)
                {
                    reader.stop();
                    return;
                }

                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[i])),
                                       juce::String::fromUTF8 (attributes[i + 1]));
            }

            auto* added = element.get();

            if (reader.open.empty())
                reader.root = std::move (element);
            else
                reader.open.back()->addChildElement (element.release());

            reader.open.push_back (added);
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& reader = *static_cast<DocumentReader*> (userData);

            if (! reader.stopped)
                reader.open.pop_back();
        }

        // Expat may still report the end of an empty element whose start stopped it, so
        // the handlers ignore everything from then on.
        void stop()
        {
            stopped = true;
            XML_StopParser (parser, XML_FALSE);
        }

        XML_Parser parser;
        bool stopped = false;
        std::unique_ptr<juce::XmlElement> root;
        std::vector<juce::XmlElement*> open;
    };

    /** True for a short decimal number such as "120.0", "-1.5e3" or ".5", whose exponent has
        at most four digits. The framework's number reader is safe on such texts (a long
        exponent overflows it), so they stay as they came and a save writes them back.
    */
    bool isPlainNumber (std::string_view text)
    {
        constexpr size_t maxLength = 40;
        constexpr size_t maxExponentDigits = 4;

        if (text.size() > maxLength)
            return false;

        size_t i = 0;
        const auto skipSign = [&]
        {
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
        };
        const auto skipDigits = [&]
        {
            const auto start = i;

            while (i < text.size() && isDigit (text[i]))
                ++i;

            return i - start;
        };

        skipSign();
        auto mantissaDigits = skipDigits();

        if (i < text.size() && text[i] == '.')
        {
            ++i;
            mantissaDigits += skipDigits();
        }

        if (mantissaDigits == 0)
            return false;

        if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        {
            ++i;
            skipSign();
            const auto exponentDigits = skipDigits();

            if (exponentDigits == 0 || exponentDigits > maxExponentDigits)
                return false;
        }

        return i == text.size();
    }

    /** The number any other value text holds, read by the C library in the "C" locale from
        a zero-terminated copy: the whole text, white space around it aside, must be the
        number. Nothing for a text that is no number or reads as not-a-number.
    */
    std::optional<double> readNumber (const std::string& text)
    {
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
        constexpr const char* whiteSpace = " \t\r\n";
        const auto first = text.find_first_not_of (whiteSpace);

        if (cLocale == nullptr || first == std::string::npos)
            return {};

        const auto trimmed = text.substr (first, text.find_last_not_of (whiteSpace) + 1 - first);
        char* end = nullptr;
        const auto number = strtod_l (trimmed.c_str(), &end, cLocale);

        if (end != trimmed.c_str() + trimmed.size() || std::isnan (number))
            return {};

        return number;
    }

    /** The value a parameter ends at when the parameter tree sets it to a plain value: the
        tree normalises it, the parameter stores it as a plain value and the tree reads the
        parameter's normalised value back. On a skewed range these float steps can move a
        value by a unit in the last place, and again when the saved value is restored; so
        the steps are repeated until the value stays, and what is saved restores to itself.
    */
    float valueHeldFor (double number, const juce::RangedAudioParameter& parameter)
    {
        constexpr int maxSteps = 8;
        const auto& range = parameter.getNormalisableRange();
        auto value = (float) std::clamp (number, (double) range.start, (double) range.end);

        for (int step = 0; step < maxSteps; ++step)
        {
            const auto stored = parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
            const auto next = parameter.convertFrom0to1 (parameter.convertTo0to1 (stored));

            if (exactlyEqual (next, value))
                break;

            value = next;
        }

        return value;
    }

    /** Makes what the parameter tree reads from a known parameter's child safe, and what the
        next save writes the value the parameter then holds. A child without a value stands
        for the default. A plain value text stays as it came when it reads as the value held
        (the tree writes back only values that changed); any other text becomes the number
        it holds, or the current value when it holds none, as binary data does.
    */
    void makeValueSafeToRead (juce::ValueTree& child, const juce::RangedAudioParameter& parameter, float currentValue)
    {
        if (! child.hasProperty (valueProperty))
        {
            child.setProperty (valueProperty, valueHeldFor (parameter.convertFrom0to1 (parameter.getDefaultValue()), parameter), nullptr);
            return;
        }

        const auto& value = child.getProperty (valueProperty);

        if (! value.isString())
        {
            child.setProperty (valueProperty, currentValue, nullptr); // binary data holds no number
            return;
        }

        const auto text = value.toString().toStdString();
        const auto isPlain = isPlainNumber (text);
        const auto number = isPlain ? std::optional<double> ((double) value) : readNumber (text);
        const auto held = number ? valueHeldFor (*number, parameter) : currentValue;

        if (! isPlain || ! exactlyEqual ((float) *number, held))
            child.setProperty (valueProperty, held, nullptr);
    }

    void makeValuesSafeToRead (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& current)
    {
        // The parameter tree links every child whose id names a parameter, whatever its type.
        for (auto child : restored)
        {
            const auto id = child.getProperty (idProperty).toString();

            if (auto* parameter = current.getParameter (id))
                makeValueSafeToRead (child, *parameter, current.getRawParameterValue (id)->load());
        }
    }

    //==============================================================================
    bool namesParameter (const juce::ValueTree& tree, const juce::String& parameterId)
    {
        for (const auto& child : tree)
            if (child.getProperty (idProperty).toString() == parameterId)
                return true;

        return false;
    }

    /** A blob that leaves some parameters out must leave them as they are. The parameter
        tree would otherwise append bare children for them, read those as the defaults and,
        flushing only what changed, save them without a value from then on. So the restored
        tree gets a child with each missing parameter's current value, in identifier order.
    */
    void appendMissingParameters (juce::ValueTree& restored, const juce::AudioProcessorValueTreeState& current)
    {
        juce::StringArray ids;

        for (auto* parameter : current.processor.getParameters())
            if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ids.add (withId->paramID);

        ids.sort (false);

        for (const auto& id : ids)
        {
            if (namesParameter (restored, id))
                continue;

            juce::ValueTree child ("PARAM");
            child.setProperty (idProperty, id, nullptr);
            child.setProperty (valueProperty, current.getRawParameterValue (id)->load(), nullptr);
            restored.appendChild (child, nullptr);
        }
    }
} // namespace

void BassmergeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BassmergeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto text = findStateText (data, sizeInBytes);

    if (! text.has_value() || ! bassmerge::isValidUtf8 (*text))
        return;

    const auto xml = DocumentReader::read (*text);

    // Another letter case of the root's name is accepted. XmlElement::hasTagName would
    // accept it too, but asserts on it: XML names are case-sensitive to the framework.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    makeValuesSafeToRead (restored, parameters);
    appendMissingParameters (restored, parameters);
    parameters.replaceState (restored);
}
