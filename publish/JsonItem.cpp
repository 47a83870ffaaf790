/*
 * Builds, writes and reads JSON values. A String's text is kept in written form in m_text: the
 * text constructors escape it once, parse stores a slice of its input, and toString then adds just
 * the quotes. Objects and Arrays share the map m_members, an Array under the decimal keys "0", "1"
 * and so on. Public Parse checks the length, then the private parse runs once per value and calls
 * itself for members and items, all of them moving the same pos through the text.
 */
#include "publish/JsonItem.h"

namespace Ombri {
namespace Publish {

namespace {

const char kHex[] = "0123456789abcdef";

void appendEscape(QString& out, ushort unit)
{
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(kHex[(unit >> shift) & 0xF]);
}

// The state of an Object between members.
enum ObjectState { ExpectName, InName, ExpectColon };

} // namespace

QString EscapeJsonText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (u < 0x20 || u > 0x7E)
                appendEscape(out, u);
            else
                out += c;
        }
    }
    return out;
}

JsonItem::JsonItem(std::initializer_list<std::pair<QString, JsonItem>> members) : m_kind(Object)
{
    for (const auto& m : members)
        m_members[m.first] = m.second;
}

// Without this overload a string literal would choose the bool constructor, since pointer to bool
// is a standard conversion and QString needs a user-defined one.
JsonItem::JsonItem(const char* text) : m_kind(String), m_text(EscapeJsonText(QString::fromUtf8(text ? text : ""))) {}

JsonItem::JsonItem(const QString& text) : m_kind(String), m_text(EscapeJsonText(text)) {}

JsonItem::JsonItem(bool value) : m_kind(Literal), m_text(value ? QStringLiteral("true") : QStringLiteral("false")) {}

JsonItem::JsonItem(int value) : m_kind(Literal), m_text(QString::number(value)) {}

// Escape sequences are still in a String's text; UnescapeUtf8 turns them into characters. An empty
// result may also be an empty String, which GetType tells apart from the other kinds.
QString JsonItem::getValue() const
{
    return m_kind == String || m_kind == Literal ? m_text : QString();
}

// The pointer leads into m_members, so it must not outlive this item.
const JsonItem* JsonItem::getMember(const QString& name) const
{
    if (m_kind != Object)
        return nullptr;
    const auto it = m_members.find(name);
    return it == m_members.end() ? nullptr : &it->second;
}

QString JsonItem::getMemberValue(const QString& name) const
{
    const JsonItem* member = getMember(name);
    return member ? member->getValue() : QString();
}

const JsonItem* JsonItem::getItem(int index) const
{
    if (m_kind != Array || index < 0 || index >= int(m_members.size()))
        return nullptr;
    const auto it = m_members.find(QString::number(index));
    return it == m_members.end() ? nullptr : &it->second;
}

int JsonItem::getItemsNumber() const
{
    return m_kind == Array ? int(m_members.size()) : 0;
}

QString JsonItem::toString() const
{
    switch (m_kind) {
    case Object: {
        QString out(QLatin1Char('{'));
        bool first = true;
        for (const auto& m : m_members) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            out += QLatin1Char('"') + m.first + QLatin1String("\": ") + m.second.toString();
        }
        return out + QLatin1Char('}');
    }
    case Array: {
        QString out(QLatin1Char('['));
        const int n = int(m_members.size());
        // Counts by number instead of walking the map, because the map orders keys as text and
        // would put "10" before "2".
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            const auto it = m_members.find(QString::number(i));
            if (it != m_members.end())
                out += it->second.toString();
        }
        return out + QLatin1Char(']');
    }
    case String:
        return QLatin1Char('"') + m_text + QLatin1Char('"');
    case Literal:
        return m_text;
    default:
        return QString();
    }
}

bool JsonItem::Parse(const QString& text)
{
    int pos = 0;
    return Parse(text, pos);
}

// The length is checked here once for the whole text; nested values go straight to parse.
bool JsonItem::Parse(const QString& text, int& pos)
{
    if (text.size() > kMaxTextLength)
        return false;
    return parse(text, pos, 0);
}

// m_kind doubles as the parser's state: Empty until the first character other than a space picks
// the kind. On success pos rests on the value's last character, and the caller's ++pos steps past
// it. In [1, 2] the child starting at 1 reads "1", meets the comma at 2 and returns with pos 1;
// the Array then reads the comma itself. A false from a child ends the whole parse.
bool JsonItem::parse(const QString& text, int& pos, int depth)
{
    const int length = text.size();
    // A value missing at the very end is an error: {"a": has length 5, and the child would start
    // at 5.
    if (pos == length)
        return false;
    if (pos > length || pos < 0)
        return true;
    QString gathered;
    int stringStart = 0;  // where a String's characters begin
    ObjectState state = ExpectName;
    QString name;
    for (; pos < length; ++pos) {
        const QChar c = text.at(pos);
        switch (m_kind) {
        case Empty:
            if (c == QLatin1Char(' '))
                break;
            if (c == QLatin1Char('"')) {
                m_kind = String;
                stringStart = pos + 1;
            } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
                // Deeper nesting is refused before anything is parsed in it.
                if (depth + 1 > kMaxDepth)
                    return false;
                // Reached with depth 0 to 63, so 64 nested levels are accepted and the 65th is
                // refused above.
                m_kind = c == QLatin1Char('[') ? Array : Object;
                state = ExpectName;
            } else {
                m_kind = Literal;
                --pos;  // read again as the Literal's first character
            }
            break;
        case String:
            if (c == QLatin1Char('"')) {
                // The quote is escaped only by an odd number of backslashes
                // right before it: "C:\\" ends at its last quote.
                int backslashes = 0;
                for (int i = pos - 1; i >= stringStart && text.at(i) == QLatin1Char('\\'); --i)
                    ++backslashes;
                if (backslashes % 2 == 0) {
                    // The escapes stay in the slice: "a\"b" is kept as a\"b, because its middle
                    // quote follows one backslash and its last quote none.
                    m_text = text.mid(stringStart, pos - stringStart);
                    return true;
                }
            }
            break;
        case Literal:
            // Other characters are gathered unchecked. In {"a":} the brace ends the Literal at
            // once, so a gets an empty text and the Object still reads its brace.
            if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
                m_text = gathered;
                --pos;  // the enclosing Object or Array reads the ending character
                return true;
            }
            gathered += c;
            break;
        case Object:
            // Characters other than a quote or closing brace are passed over here, which is how
            // the commas and spaces between members are skipped.
            if (state == ExpectName) {
                if (c == QLatin1Char('"')) {
                    name.clear();
                    state = InName;
                } else if (c == QLatin1Char('}')) {
                    return true;
                }
            } else if (state == InName) {
                if (c == QLatin1Char('"'))
                    state = ExpectColon;
                else
                    name += c;
            } else {
                if (c == QLatin1Char(' '))
                    break;
                if (c != QLatin1Char(':'))
                    return false;
                ++pos;
                JsonItem child;
                if (!child.parse(text, pos, depth + 1))
                    return false;
                // A repeated name keeps the value read last.
                m_members[name] = std::move(child);
                state = ExpectName;
            }
            break;
        case Array:
            if (c == QLatin1Char(' ') || c == QLatin1Char(','))
                break;
            if (c == QLatin1Char(']'))
                return true;
            // A brace would end an item before its first character, and the
            // next step would read the same brace again: no end, and items
            // without number.
            if (c == QLatin1Char('}'))
                return false;
            {
                JsonItem child;
                if (!child.parse(text, pos, depth + 1))
                    return false;
                // The size is taken before the new key is inserted, so the first item gets "0" and
                // the keys have no gaps.
                m_members[QString::number(int(m_members.size()))] = std::move(child);
            }
            break;
        }
    }
    // The text ended before the value did: what was read stays (a String or a
    // Literal keeps an empty text).
    pos = length;
    // After a child ran into the end, the loop's ++pos goes one past the length; each level sets
    // it back, so cut-off text returns true with pos on the length.
    return true;
}

} // namespace Publish
} // namespace Ombri
