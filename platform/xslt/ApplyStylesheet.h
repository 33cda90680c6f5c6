#pragma once
// Makes a page from an XML document with a parsed XSLT stylesheet.
#include <QByteArray>
#include <optional>

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

namespace xslt {

// The result as the stylesheet's output method writes it, or nothing when the stylesheet fails
// on the document. `params` are libxslt's name/value pairs, ending in a null.
std::optional<QByteArray> applyStylesheet(xsltStylesheetPtr style, xmlDocPtr doc, const char **params = nullptr);

} // namespace xslt
