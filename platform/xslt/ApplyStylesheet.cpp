#include "ApplyStylesheet.h"

#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

namespace xslt {

std::optional<QByteArray> applyStylesheet(xsltStylesheetPtr style, xmlDocPtr doc, const char **params)
{
    xmlDocPtr res = xsltApplyStylesheet(style, doc, params);
    if (!res)
        return std::nullopt;
    xmlChar *buf = nullptr;
    int len = 0;
    xsltSaveResultToString(&buf, &len, res, style);
    QByteArray out(reinterpret_cast<const char *>(buf), len);
    xmlFree(buf);
    xmlFreeDoc(res);
    return out;
}

} // namespace xslt
