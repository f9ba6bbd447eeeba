/*
 * Judges JSON text incrementally with a state machine. complete walks only the bytes appended
 * since its last call and hands each one to consume, which dispatches on m_state to a handler for
 * that part of the grammar. Handlers change state through next, valueEnded and fail, which return
 * true when the byte is finished. A false return, from endNumber or from Start without a byte
 * order mark, makes complete hand the same byte over again in the new state. m_open stacks the
 * open brackets, and Done or Failed freeze the scanner for any later call.
 */
#include "traffic/feed/json_value_scanner.h"

#include <nlohmann/json.hpp>

namespace mrw {

namespace {

bool lf_isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool lf_isDigit(char c) {
    return c >= '0' && c <= '9';
}

int lf_hexValue(char c) {
    if (lf_isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool JsonValueScanner::complete(std::string_view text) {
    // m_looked persists between calls, so a text cut into segments is still scanned once per byte.
    // Only re-looks after a number can repeat the inner loop.
    for (; m_looked < text.size() && m_state != State::Done && m_state != State::Failed; ++m_looked) {
        while (!consume(text, m_looked)) {
        }
    }
    if (m_state == State::Done || m_state == State::Failed) return true;
    const bool numberMayEnd = m_state == State::NumberZero || m_state == State::NumberInteger ||
                              m_state == State::NumberFraction || m_state == State::NumberExponent;
    // A number at the top level has no byte to end it, so the end of the text ends it. Inside a
    // container, the closing bracket is still due.
    return numberMayEnd && m_open.empty();
}

bool JsonValueScanner::consume(std::string_view text, std::size_t at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    switch (m_state) {
        case State::Start:
            // A UTF-8 byte order mark is EF BB BF. Any other first byte is handed back and read
            // again as the start of the value.
            if (byte != 0xEF) {
                m_state = State::Value;
                return false;
            }
            m_left = 2;
            return next(State::ByteOrderMark);
        case State::ByteOrderMark:
            if (byte != (m_left == 2 ? 0xBB : 0xBF)) return fail();
            // For EF BB BF, m_left goes 2 → 1 (true, more to come) → 0, and the state moves to
            // Value.
            return --m_left > 0 || next(State::Value);
        case State::Value:
            return lf_isSpace(c) || beginValue(c, at);
        case State::ValueOrArrayEnd:
            if (lf_isSpace(c)) return true;
            return c == ']' ? closeContainer() : beginValue(c, at);
        case State::KeyOrObjectEnd:
            if (lf_isSpace(c)) return true;
            return c == '}' ? closeContainer() : beginKey(c);
        case State::Key:
            return lf_isSpace(c) || beginKey(c);
        case State::Colon:
            if (lf_isSpace(c)) return true;
            return c == ':' ? next(State::Value) : fail();
        case State::CommaOrEnd: {
            if (lf_isSpace(c)) return true;
            // CommaOrEnd is only set when a container is open, because valueEnded picks Done when
            // m_open is empty, so back() has an element.
            const bool inObject = m_open.back() == '{';
            if (c == ',') return next(inObject ? State::Key : State::Value);
            return c == (inObject ? '}' : ']') ? closeContainer() : fail();
        }
        case State::String:
            return stringByte(byte);
        case State::Escape:
            return escapeByte(c);
        case State::UnicodeEscape:
            return unicodeDigit(c);
        case State::SurrogateBackslash:
            return c == '\\' ? next(State::SurrogateU) : fail();
        case State::SurrogateU:
            if (c != 'u') return fail();
            // This flag makes unicodeDigit accept only a low surrogate for the second escape of
            // the pair.
            m_lowSurrogate = true;
            m_left = 4;
            m_code = 0;
            return next(State::UnicodeEscape);
        case State::Utf8:
            return utf8Byte(byte);
        case State::Literal:
            return literalByte(c);
        case State::Done:
        case State::Failed:
            return true;
        default:
            return numberByte(text, at);
    }
}

bool JsonValueScanner::beginValue(char c, std::size_t at) {
    switch (c) {
        case '{':
        case '[':
            // With maxDepth 16, a 17th open bracket is refused. The default of npos lets the depth
            // grow without this check.
            if (m_open.size() == m_maxDepth) return fail(Refusal::TooDeep);
            m_open.push_back(c);
            return next(c == '{' ? State::KeyOrObjectEnd : State::ValueOrArrayEnd);
        case '"':
            m_key = false;
            return next(State::String);
        case 't':
        case 'f':
        case 'n':
            // The first letter has already matched, so literalByte starts comparing at index 1.
            m_literal = c == 't' ? "true" : c == 'f' ? "false" : "null";
            m_left = 1;
            return next(State::Literal);
        default:
            break;
    }
    // Records the number's first byte so that endNumber can pass the whole number to the parser.
    m_start = at;
    if (c == '-') return next(State::NumberMinus);
    if (c == '0') return next(State::NumberZero);
    return lf_isDigit(c) ? next(State::NumberInteger) : fail();
}

bool JsonValueScanner::beginKey(char c) {
    if (c != '"') return fail();
    m_key = true;
    return next(State::String);
}

bool JsonValueScanner::stringByte(unsigned char byte) {
    if (byte == '"') {
        if (m_key) return next(State::Colon);
        valueEnded();
        return true;
    }
    if (byte == '\\') return next(State::Escape);
    if (byte < 0x20) return fail();  // control characters are escaped in a string
    if (byte < 0x80) return true;
    // UTF-8 as the parser checks it: no overlong forms, no surrogates, nothing above U+10FFFF.
    m_low = 0x80;
    m_high = 0xBF;
    // Lead bytes C0 and C1 only start overlong forms, and bytes above F4 would exceed U+10FFFF.
    // For example, é is C3 A9: one continuation byte, which must lie in 80..BF.
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_left = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_left = 2;
        // Narrowing the first continuation byte excludes overlong forms (E0, F0), surrogates (ED)
        // and code points above U+10FFFF (F4).
        if (byte == 0xE0) m_low = 0xA0;
        if (byte == 0xED) m_high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_left = 3;
        if (byte == 0xF0) m_low = 0x90;
        if (byte == 0xF4) m_high = 0x8F;
    } else {
        return fail();
    }
    return next(State::Utf8);
}

bool JsonValueScanner::utf8Byte(unsigned char byte) {
    if (byte < m_low || byte > m_high) return fail();
    // The narrowed range applies to the first continuation byte only, so later bytes get the plain
    // range again.
    m_low = 0x80;
    m_high = 0xBF;
    return --m_left > 0 || next(State::String);
}

bool JsonValueScanner::escapeByte(char c) {
    if (c == 'u') {
        m_lowSurrogate = false;
        m_left = 4;
        m_code = 0;
        return next(State::UnicodeEscape);
    }
    constexpr std::string_view kEscaped = "\"\\/bfnrt";
    return kEscaped.find(c) != std::string_view::npos ? next(State::String) : fail();
}

bool JsonValueScanner::unicodeDigit(char c) {
    const int digit = lf_hexValue(c);
    if (digit < 0) return fail();
    m_code = m_code * 16 + static_cast<std::uint32_t>(digit);
    if (--m_left > 0) return true;
    const bool high = m_code >= 0xD800 && m_code <= 0xDBFF;
    const bool low = m_code >= 0xDC00 && m_code <= 0xDFFF;
    if (m_lowSurrogate) return low ? next(State::String) : fail();
    if (high) return next(State::SurrogateBackslash);
    return low ? fail() : next(State::String);
}

bool JsonValueScanner::literalByte(char c) {
    if (c != m_literal[static_cast<std::size_t>(m_left)]) return fail();
    if (static_cast<std::size_t>(++m_left) == m_literal.size()) valueEnded();
    return true;
}

bool JsonValueScanner::numberByte(std::string_view text, std::size_t at) {
    const char c = text[at];
    const bool digit = lf_isDigit(c);
    const bool exponent = c == 'e' || c == 'E';
    switch (m_state) {
        case State::NumberMinus:
            if (c == '0') return next(State::NumberZero);
            return digit ? next(State::NumberInteger) : fail();
        case State::NumberZero:
        case State::NumberInteger:
            // After a leading 0, another digit ends the number, so in "[01]" the '1' then fails in
            // CommaOrEnd.
            if (digit && m_state == State::NumberInteger) return true;
            if (c == '.') return next(State::NumberPoint);
            return exponent ? next(State::NumberE) : endNumber(text, at);
        case State::NumberPoint:
            return digit ? next(State::NumberFraction) : fail();
        case State::NumberFraction:
            if (digit) return true;
            return exponent ? next(State::NumberE) : endNumber(text, at);
        case State::NumberE:
            if (c == '+' || c == '-') return next(State::NumberExponentSign);
            return digit ? next(State::NumberExponent) : fail();
        case State::NumberExponentSign:
            return digit ? next(State::NumberExponent) : fail();
        default:  // NumberExponent
            return digit || endNumber(text, at);
    }
}

// The byte at `at` ends the number: a number beyond the double range is a failure of the parser.
// Otherwise the byte is looked at again after the value.
bool JsonValueScanner::endNumber(std::string_view text, std::size_t at) {
    // The number runs from m_start up to the byte that ends it. The parser refuses one beyond the
    // double range, such as 1e400. The refused span then widens from that single byte to the whole
    // number.
    if (!nlohmann::json::accept(text.substr(m_start, at - m_start))) {
        fail(Refusal::NumberOutOfRange);
        m_refusedFrom = m_start;
        m_refusedTo = at;
        return true;
    }
    valueEnded();
    // The ending byte belongs to what follows the number. For example, in "[1,2]" the ',' after 1
    // is looked at again in CommaOrEnd.
    return false;
}

bool JsonValueScanner::closeContainer() {
    m_open.pop_back();
    valueEnded();
    return true;
}

void JsonValueScanner::valueEnded() {
    // A value that closes the outermost container, or stands alone at the top, finishes the text.
    m_state = m_open.empty() ? State::Done : State::CommaOrEnd;
}

bool JsonValueScanner::next(State state) {
    m_state = state;
    return true;
}

bool JsonValueScanner::fail(Refusal refusal) {
    m_state = State::Failed;
    m_refusal = refusal;
    // During complete's loop, m_looked is the index of the byte being consumed, so the refused
    // part is that single byte.
    m_refusedFrom = m_looked;
    m_refusedTo = m_looked + 1;
    return true;
}

}  // namespace mrw
