#pragma once
// Judges a JSON text while its bytes arrive, each byte looked at once: whether the text received so
// far is a whole value (white space around it allowed) or can never become one, as the JSON parser
// finds when it parses the text in full. So a client's answer costs work in proportion to its bytes,
// however it is cut into segments. A scanner given a depth also rules out containers nested deeper:
// a text no answer it judges can need.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mrw {

class JsonValueScanner {
  public:
    JsonValueScanner() = default;
    // Containers nested deeper than `maxDepth` rule the text out, where the parser would take them.
    explicit JsonValueScanner(std::size_t maxDepth) : m_maxDepth(maxDepth) {}

    // `text` is the text given before with bytes appended; only those are looked at. True when the
    // text is a whole value or can never become one: what follows the end of a value is not looked
    // at, and a number at the top is whole where the text ends, as the parser takes it. A number
    // beyond the double range is found when it ends.
    bool complete(std::string_view text);
    // The text given last can never become a value (or nests too deep): no parser need look at it.
    bool ruledOut() const { return m_state == State::Failed; }

    // What ruled the text out: a byte that JSON allows nowhere there, a container nested deeper
    // than the depth (JSON still), or a number beyond the double range (JSON too, but no parser
    // takes it).
    enum class Refusal : std::uint8_t { None, NotJson, TooDeep, NumberOutOfRange };
    Refusal refusal() const { return m_refusal; }
    // The bytes of the text that showed it: the wrong byte, the bracket too deep or the number.
    std::string_view refusedPart(std::string_view text) const {
        return text.substr(m_refusedFrom, m_refusedTo - m_refusedFrom);
    }
    std::size_t refusedAt() const { return m_refusedFrom; }

  private:
    enum class State : std::uint8_t {
        Start,               // nothing yet: a byte order mark may come first
        ByteOrderMark,       // within the byte order mark
        Value,               // a value is due
        ValueOrArrayEnd,     // after '['
        KeyOrObjectEnd,      // after '{'
        Key,                 // after ',' in an object
        Colon,               // after a key
        CommaOrEnd,          // after a value in an array or object
        String,              // within a string
        Escape,              // after a backslash in a string
        UnicodeEscape,       // the hex digits of "\u"
        SurrogateBackslash,  // after a high surrogate's "\uXXXX"
        SurrogateU,          // after its backslash
        Utf8,                // the continuation bytes of a UTF-8 sequence
        Literal,             // true, false or null
        NumberMinus,
        NumberZero,
        NumberInteger,
        NumberPoint,
        NumberFraction,
        NumberE,
        NumberExponentSign,
        NumberExponent,
        Done,   // a whole value
        Failed  // can never become one
    };

    // Looks at the byte at `at`; false when it ends a number and is to be looked at again.
    bool consume(std::string_view text, std::size_t at);
    bool beginValue(char c, std::size_t at);
    bool beginKey(char c);
    bool stringByte(unsigned char byte);
    bool escapeByte(char c);
    bool unicodeDigit(char c);
    bool utf8Byte(unsigned char byte);
    bool literalByte(char c);
    bool numberByte(std::string_view text, std::size_t at);
    bool endNumber(std::string_view text, std::size_t at);
    bool closeContainer();
    void valueEnded();
    bool next(State state);
    // Rules the text out at the byte looked at.
    bool fail(Refusal refusal = Refusal::NotJson);

    State m_state = State::Start;
    std::size_t m_looked = 0;     // bytes of the text looked at
    std::string m_open;           // '{' or '[' of each open container, the innermost last
    std::size_t m_maxDepth = std::string::npos;
    bool m_key = false;           // the string is an object's key
    bool m_lowSurrogate = false;  // the "\u" escape is the low surrogate of a pair
    std::size_t m_start = 0;      // where the number began
    int m_left = 0;               // bytes left of the mark, escape or UTF-8 sequence; literal bytes done
    std::uint32_t m_code = 0;     // the "\u" escape's value so far
    unsigned char m_low = 0x80, m_high = 0xBF;  // the range of the next UTF-8 continuation byte
    std::string_view m_literal;
    Refusal m_refusal = Refusal::None;
    std::size_t m_refusedFrom = 0, m_refusedTo = 0;
};

}  // namespace mrw
