#include "XmlText.h"

#include <string>

namespace xslt {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The escape of a byte that cannot be written as itself, or nullptr.
const char *escapeOf(unsigned char c, bool attribute)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return attribute ? "&quot;" : nullptr;
    case '\t': return attribute ? "&#9;" : nullptr;
    case '\n': return attribute ? "&#10;" : nullptr;
    case '\r': return attribute ? "&#13;" : nullptr;
    default: return c < 0x20 ? kReplacement : nullptr;
    }
}

// U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no characters of XML either.
bool isNonCharacter(const char *p)
{
    return static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBF &&
           (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF);
}

// The bytes a scan stops at: the end, the ones escapeOf may change and the first byte of a
// possible non-character; every other byte is written as it is.
struct StopBytes {
    bool text[256] = {};
    bool attribute[256] = {};
    constexpr StopBytes()
    {
        for (int c = 0; c < 0x20; ++c)
            text[c] = attribute[c] = c != '\t' && c != '\n' && c != '\r';
        for (unsigned char c : {'&', '<', '>', '\xEF'})
            text[c] = attribute[c] = true;
        for (unsigned char c : {'"', '\t', '\n', '\r'})
            attribute[c] = true;
    }
};
constexpr StopBytes kStop;

// Appends the text escaped; runs of bytes that need no escape are appended at once.
void appendClean(std::string &out, const char *s, bool attribute)
{
    const bool *stop = attribute ? kStop.attribute : kStop.text;
    const char *run = s;
    const char *p = s;
    for (;;) {
        while (!stop[static_cast<unsigned char>(*p)])
            ++p;
        if (!*p)
            break;
        const char *escape = escapeOf(static_cast<unsigned char>(*p), attribute);
        int skip = 1;
        if (!escape && isNonCharacter(p)) {
            escape = kReplacement;
            skip = 3;
        }
        if (!escape) {
            ++p;
            continue;
        }
        out.append(run, size_t(p - run));
        out.append(escape);
        p += skip;
        run = p;
    }
    out.append(run, size_t(p - run));
}

// Built in a std::string, whose small appends are cheap.
void writeNode(std::string &out, xmlNodePtr n)
{
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
        if (n->content)
            appendClean(out, reinterpret_cast<const char *>(n->content), false);
        return;
    }
    if (n->type != XML_ELEMENT_NODE)
        return;
    out += '<';
    out += reinterpret_cast<const char *>(n->name);
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        out += ' ';
        out += reinterpret_cast<const char *>(a->name);
        out += "=\"";
        for (xmlNodePtr t = a->children; t; t = t->next)
            if (t->content)
                appendClean(out, reinterpret_cast<const char *>(t->content), true);
        out += '"';
    }
    if (!n->children) {
        out += "/>";
        return;
    }
    out += '>';
    for (xmlNodePtr c = n->children; c; c = c->next)
        writeNode(out, c);
    out += "</";
    out += reinterpret_cast<const char *>(n->name);
    out += '>';
}

} // namespace

void appendNode(QByteArray &out, xmlNodePtr n)
{
    std::string text;
    writeNode(text, n);
    out.append(text.data(), qsizetype(text.size()));
}

} // namespace xslt
