#pragma once
// The program's XML data files as bytes: a libxml2 node and its subtree written as the report
// and list files hold it. Text is UTF-8; carriage returns and line feeds in text stay as they
// are (a general serializer would write character references); characters XML 1.0 cannot hold
// at all become U+FFFD, so a stray control character in user text never makes a file unreadable.
#include <QByteArray>

#include <libxml/tree.h>

namespace xslt {

// Appends the element (with its attributes and children) or text node `n` to `out`.
void appendNode(QByteArray &out, xmlNodePtr n);

} // namespace xslt
