#pragma once
// The publishers' JSON value: request bodies are built with it and service
// replies parsed into it. Its model is small: a String holds its text in JSON's
// written form (escape sequences kept as they stand: a text read by Parse is
// kept as written, a text built from a QString is escaped when it is built), and
// numbers, true, false and null are one kind, the Literal, held as their text;
// publishers convert numbers with checked conversions.
//
// Replies are untrusted: Parse refuses a text longer than kMaxTextLength and a
// nesting deeper than kMaxDepth, without recursing beyond it, and an array
// that holds a closing brace.

#include <QString>

#include <initializer_list>
#include <map>
#include <utility>

namespace Ombri {
namespace Publish {

class JsonItem {
public:
    enum eItemType { Empty = 0, Object = 1, Array = 2, String = 3, Literal = 4 };

    // The reply cap of the publishing dialog, in UTF-16 code units.
    static constexpr int kMaxTextLength = 16 * 1024 * 1024;
    // Objects and arrays nested deeper than this make Parse fail.
    static constexpr int kMaxDepth = 64;

    JsonItem() = default;
    // An Object of the pairs; a later pair of the same name replaces an earlier.
    JsonItem(std::initializer_list<std::pair<QString, JsonItem>> members);
    // A String of the UTF-8 text (empty for a null pointer), escaped as below.
    JsonItem(const char* text);
    // A String whose text is `text` escaped for JSON: quote and backslash as
    // \" and \\, control characters as \b, \f, \n, \r, \t or \u00XX, and every
    // code unit above U+007E as \uXXXX (a surrogate pair as two), so that
    // toString writes valid JSON of ASCII characters only.
    JsonItem(const QString& text);
    JsonItem(bool value);
    JsonItem(int value);

    int GetType() const { return m_kind; }
    // The text of a String (its written form) or a Literal; empty otherwise.
    QString getValue() const;
    // The Object's member of exactly that name, or null.
    const JsonItem* getMember(const QString& name) const;
    // The text of the Object's member of that name when it is a String or a
    // Literal; empty in every other case.
    QString getMemberValue(const QString& name) const;
    // The Array's item of that zero-based index, or null.
    const JsonItem* getItem(int index) const;
    // The number of an Array's items; 0 for every other kind.
    int getItemsNumber() const;
    // Members in ascending order of name (UTF-16 code units), items in index
    // order, ", " between them and ": " after a name; member names are written
    // as they stand.
    QString toString() const;

    // Parses one value from the start of `text` into this (Empty) item.
    bool Parse(const QString& text);
    // Parses one value beginning at `pos`; on return `pos` stands on the last
    // character of the value, or on the text's length when the text ended first.
    // Only the space counts as white space; characters after the value are not
    // looked at.
    bool Parse(const QString& text, int& pos);

private:
    bool parse(const QString& text, int& pos, int depth);

    int m_kind = Empty;
    QString m_text;
    std::map<QString, JsonItem> m_members;
};

// `text` escaped as JsonItem(const QString&) escapes it.
QString EscapeJsonText(const QString& text);

} // namespace Publish
} // namespace Ombri
