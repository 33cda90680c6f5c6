// A tank's piece of the detailed report's page, written the way libxslt writes the shipped
// stylesheet's output for it. Each function below follows one template of the stylesheet; a
// value is selected as the stylesheet selects it (the first matching node, its string value).
#include "TankPage.h"

#include <QCryptographicHash>
#include <QFile>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace report {

namespace {

// SHA-256 of the shipped data/summarydisplay.xsl: what this writer reproduces. A change to the
// stylesheet makes a test fail until the writer follows it and this is updated.
constexpr char kShippedSha256[] = "6f7b5d49986e94f36cdcf4bcb3fcdc3c3cab62b69a27e05df9187f6a7b09e520";

constexpr char kNbsp[] = "\xC2\xA0"; // U+00A0 in UTF-8

// Names compared a byte or two before the whole: most names differ at once.
bool sameName(const xmlChar *a, const char *b)
{
    return a[0] == static_cast<unsigned char>(b[0]) &&
           (a[0] == 0 || (a[1] == static_cast<unsigned char>(b[1]) && std::strcmp(reinterpret_cast<const char *>(a), b) == 0));
}

bool isElement(xmlNodePtr n, const char *name) { return n->type == XML_ELEMENT_NODE && sameName(n->name, name); }

// The first child element of that name, or null.
xmlNodePtr child(xmlNodePtr parent, const char *name)
{
    for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next)
        if (isElement(c, name))
            return c;
    return nullptr;
}

// The first grandchild `second` under a child `first`, in document order ("(A/B)[1]").
xmlNodePtr grandchild(xmlNodePtr parent, const char *first, const char *second)
{
    for (xmlNodePtr c = parent->children; c; c = c->next)
        if (isElement(c, first))
            if (xmlNodePtr g = child(c, second))
                return g;
    return nullptr;
}

// Calls f with each grandchild `second` under each child `first`, in document order ("A/B").
template <typename F>
void forEachGrandchild(xmlNodePtr parent, const char *first, const char *second, F f)
{
    for (xmlNodePtr c = parent->children; c; c = c->next)
        if (isElement(c, first))
            for (xmlNodePtr g = c->children; g; g = g->next)
                if (isElement(g, second))
                    f(g);
}

// An attribute without a namespace, or null.
xmlAttrPtr attribute(xmlNodePtr element, const char *name)
{
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (!a->ns && sameName(a->name, name))
            return a;
    return nullptr;
}

// The string value of a node: the text of all its descendant text nodes, in order.
void stringValue(std::string &out, xmlNodePtr n)
{
    if (!n)
        return;
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
        if (n->content)
            out += reinterpret_cast<const char *>(n->content);
        return;
    }
    for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ELEMENT_NODE)
            stringValue(out, c);
}

std::string stringOf(xmlNodePtr n)
{
    std::string s;
    stringValue(s, n);
    return s;
}

std::string attributeText(xmlNodePtr element, const char *name)
{
    std::string s;
    if (xmlAttrPtr a = attribute(element, name))
        for (xmlNodePtr t = a->children; t; t = t->next)
            stringValue(s, t);
    return s;
}

bool startsWithNbsp(const std::string &s) { return s.compare(0, 2, kNbsp) == 0; }

// The bytes at which the html output method's text escaping stops: the end of the text, the
// three markup characters and the control characters it drops (all but tab, line feed and
// carriage return). Everything else, every byte of a multi-byte character included, is
// written as it is.
struct TextStops {
    bool stop[256] = {};
    constexpr TextStops()
    {
        for (int c = 0; c < 0x20; ++c)
            stop[c] = c != '\t' && c != '\n' && c != '\r';
        stop[int('&')] = stop[int('<')] = stop[int('>')] = true;
    }
};
constexpr TextStops kText;

// The page text being written.
class Writer {
public:
    std::string out;

    void raw(const char *s) { out += s; }

    // Text escaped as the html output method escapes it.
    void text(const char *s)
    {
        const char *run = s;
        for (const char *p = s;; ++p) {
            while (!kText.stop[static_cast<unsigned char>(*p)])
                ++p;
            out.append(run, size_t(p - run));
            run = p + 1;
            switch (*p) {
            case '\0': return;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: break; // a control character is dropped
            }
        }
    }
    void text(const std::string &s) { text(s.c_str()); }

    // The string value of a node (its descendant text), escaped; nothing for null.
    void value(xmlNodePtr n)
    {
        if (!n)
            return;
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content)
                text(reinterpret_cast<const char *>(n->content));
            return;
        }
        for (xmlNodePtr c = n->children; c; c = c->next)
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ELEMENT_NODE)
                value(c);
    }

    // <tag attrs>value</tag>: the value of a node, of an attribute, or a text.
    void cell(const char *open, xmlNodePtr node, const char *close)
    {
        raw(open);
        value(node);
        raw(close);
    }
    void cellAttribute(const char *open, xmlAttrPtr a, const char *close)
    {
        raw(open);
        for (xmlNodePtr t = a ? a->children : nullptr; t; t = t->next)
            value(t);
        raw(close);
    }
    void cellAttribute(const char *open, xmlNodePtr element, const char *name, const char *close)
    {
        cellAttribute(open, attribute(element, name), close);
    }
    void cellText(const char *open, const std::string &value, const char *close)
    {
        raw(open);
        text(value);
        raw(close);
    }
};

// Captions with units of page 1's containers and of their elements ("Container/Element").
const char *caption(const std::string &n)
{
    static const struct {
        const char *name;
        const char *caption;
    } table[] = {
        {"Dimensions", "Dimensions"},
        {"PaintChar", "Paint Characteristics"},
        {"RoofChar", "Roof Characteristics"},
        {"RimSeal", "Rim-Seal System"},
        {"DeckChar", "Deck Characteristics"},
        {"BreatherVent", "Breather Vent Settings"},
        {"Dimensions/ShellHeight", "Shell Height (ft)"},
        {"Dimensions/ShellLength", "Shell Length (ft)"},
        {"Dimensions/Diameter", "Diameter (ft)"},
        {"Dimensions/LiquidHeight", "Liquid Height (ft)"},
        {"Dimensions/AveLiquidHeight", "Avg. Liquid Height (ft)"},
        {"Dimensions/Volume", "Volume (gallons)"},
        {"Dimensions/Turnovers", "Turnovers"},
        {"Dimensions/NetThroughput", "Net Throughput (gal/yr)"},
        {"Dimensions/Heated", "Is Tank Heated (y/n)"},
        {"Dimensions/Underground", "Is Tank Underground (y/n)"},
        {"Dimensions/SuppRoof", "Self-Supp. Roof? (y/n)"},
        {"Dimensions/NumCols", "No. of Columns"},
        {"Dimensions/ColDiam", "Eff. Col. Diam. (ft)"},
        {"PaintChar/ShellColor", "Shell Color/Shade"},
        {"PaintChar/ShellCondition", "Shell Condition"},
        {"PaintChar/RoofColor", "Roof Color/Shade"},
        {"PaintChar/RoofCondition", "Roof Condition"},
        {"PaintChar/InternalCondition", "Internal Shell Condition"},
        {"RoofChar/Type", "Type"},
        {"RoofChar/Height", "Height (ft)"},
        {"RoofChar/Size", "Slope (ft/ft) / Radius (ft)"},
        {"RoofChar/Category", "Fitting Category"},
        {"RimSeal/Construction", "Tank Construction"},
        {"RimSeal/Primary", "Primary Seal"},
        {"RimSeal/Secondary", "Secondary Seal"},
        {"DeckChar/Fitting", "Deck Fitting Category"},
        {"DeckChar/Type", "Deck Type"},
        {"DeckChar/Construction", "Construction"},
        {"DeckChar/DeckSeam", "Deck Seam"},
        {"DeckChar/SeamLength", "Deck Seam Len. (ft)"},
        {"BreatherVent/Vacuum", "Vacuum Settings (psig)"},
        {"BreatherVent/Pressure", "Pressure Settings (psig)"},
    };
    for (const auto &e : table)
        if (n == e.name)
            return e.caption;
    return nullptr;
}

void writeCaption(Writer &w, const std::string &name)
{
    if (const char *c = caption(name))
        w.raw(c);
    else
        w.text(name);
}

bool isPhysicalContainer(xmlNodePtr n)
{
    for (const char *name : {"Dimensions", "PaintChar", "RoofChar", "RimSeal", "DeckChar", "BreatherVent"})
        if (isElement(n, name))
            return true;
    return false;
}

// Page 1: identification, the physical containers, deck fittings and the site.
void writePhysical(Writer &w, xmlNodePtr pc)
{
    w.raw("<div class=\"page\"><h3>Tank Identification and Physical Characteristics</h3><table class=\"kv\">");
    static const struct {
        const char *caption;
        const char *element;
    } ident[] = {{"Identification No.", "UserID"}, {"City", "City"},          {"State", "State"},
                 {"Company", "Company"},           {"Type of Tank", "TankType"}, {"Description", "Description"}};
    for (const auto &row : ident) {
        w.raw("<tr><th>");
        w.raw(row.caption);
        w.cell("</th><td>", grandchild(pc, "Identification", row.element), "</td></tr>");
    }
    w.raw("</table>");
    for (xmlNodePtr c = pc->children; c; c = c->next) {
        if (!isPhysicalContainer(c))
            continue;
        const std::string container(reinterpret_cast<const char *>(c->name));
        w.raw("<table class=\"kv\"><tr><th colspan=\"2\" style=\"background:#e8e8e8;font-weight:bold\">");
        writeCaption(w, container);
        w.raw("</th></tr>");
        for (xmlNodePtr e = c->children; e; e = e->next) {
            if (e->type != XML_ELEMENT_NODE)
                continue;
            w.raw("<tr><th>");
            writeCaption(w, container + '/' + reinterpret_cast<const char *>(e->name));
            w.cell("</th><td>", e, "</td></tr>");
        }
        w.raw("</table>");
    }
    if (child(pc, "DeckFitting")) {
        w.raw("<table><thead><tr><th>Deck Fitting / Status</th><th>Cover</th><th class=\"num\">Quantity</th>"
              "<th>Category</th></tr></thead><tbody>");
        forEachGrandchild(pc, "DeckFitting", "Fitting", [&](xmlNodePtr f) {
            w.cellAttribute("<tr><td>", f, "FitType", "</td>");
            w.cellAttribute("<td>", f, "CoverType", "</td>");
            w.cellAttribute("<td class=\"num\">", f, "Quantity", "</td>");
            w.cell("<td>", f, "</td></tr>");
        });
        w.raw("</tbody></table>");
    }
    if (xmlNodePtr met = child(pc, "MeteorologicalData"))
        w.cell("<p class=\"meta\">Meteorological Data used in Emissions Calculations: ", met, "</p>");
    w.raw("</div>");
}

// Page 2: one row per "LiquidContents" of the tank.
void writeLiquid(Writer &w, xmlNodePtr tank)
{
    w.raw("<div class=\"page\"><h3>Liquid Contents of Storage Tank</h3><table class=\"liquid\"><thead><tr>"
          "<th rowspan=\"2\">Mixture/Component</th><th rowspan=\"2\">Month</th>"
          "<th colspan=\"3\">Daily Liquid Surf. Temperature (deg F)</th>"
          "<th rowspan=\"2\" class=\"num\">Liquid Bulk Temp. (deg F)</th><th colspan=\"3\">Vapor Pressure (psia)</th>"
          "<th rowspan=\"2\" class=\"num\">Vapor Mol. Weight</th><th rowspan=\"2\" class=\"num\">Liquid Mass Fract.</th>"
          "<th rowspan=\"2\" class=\"num\">Vapor Mass Fract.</th><th rowspan=\"2\" class=\"num\">Mol. Weight</th>"
          "<th rowspan=\"2\">Basis for Vapor Pressure Calculations</th></tr><tr><th class=\"num\">Avg.</th>"
          "<th class=\"num\">Min.</th><th class=\"num\">Max.</th><th class=\"num\">Avg.</th><th class=\"num\">Min.</th>"
          "<th class=\"num\">Max.</th></tr></thead><tbody>");
    static const char *const numbers[] = {"AveDailyTemp", "MinDailyTemp", "MaxDailyTemp", "BulkTemp",
                                          "AvePressure",  "MinPressure",  "MaxPressure",  "VapMolWeight",
                                          "LiquidMassFraction", "VaporMassFraction", "MolWeight"};
    for (xmlNodePtr lc = tank->children; lc; lc = lc->next) {
        if (!isElement(lc, "LiquidContents"))
            continue;
        w.cell("<tr><td class=\"label\">", child(lc, "MixtureComponent"), "</td>");
        w.cell("<td>", child(lc, "Month"), "</td>");
        for (const char *n : numbers)
            w.cell("<td class=\"num\">", child(lc, n), "</td>");
        w.cell("<td>", child(lc, "Basis"), "</td></tr>");
    }
    w.raw("</tbody></table></div>");
}

// <tr> of a calculation line: bold ("title") unless its label starts with a no-break space.
void openLine(Writer &w, const std::string &label, const char *boldClass)
{
    if (startsWithNbsp(label)) {
        w.raw("<tr>");
    } else {
        w.raw("<tr class=\"");
        w.raw(boldClass);
        w.raw("\">");
    }
}

// The first attribute of each name a calculation line shows: "label" and "month_0" to
// "month_12", found in one pass over the attributes.
struct LineCells {
    xmlAttrPtr label = nullptr;
    xmlAttrPtr month[13] = {};
};

LineCells lineCells(xmlNodePtr value)
{
    LineCells cells;
    for (xmlAttrPtr a = value->properties; a; a = a->next) {
        const char *n = reinterpret_cast<const char *>(a->name);
        if (a->ns)
            continue;
        if (std::strncmp(n, "month_", 6) == 0) {
            const char *d = n + 6;
            int m = -1;
            if (d[0] >= '0' && d[0] <= '9' && d[1] == 0)
                m = d[0] - '0';
            else if (d[0] == '1' && d[1] >= '0' && d[1] <= '2' && d[2] == 0)
                m = 10 + d[1] - '0';
            if (m >= 0 && !cells.month[m])
                cells.month[m] = a;
        } else if (!cells.label && std::strcmp(n, "label") == 0) {
            cells.label = a;
        }
    }
    return cells;
}

// The rows of a calculation table: each "Value" line's label, then its cells of those months
// ("month_N").
void writeLineRows(Writer &w, xmlNodePtr data, const std::vector<int> &months)
{
    for (xmlNodePtr v = data->children; v; v = v->next) {
        if (!isElement(v, "Value"))
            continue;
        const LineCells cells = lineCells(v);
        std::string label;
        for (xmlNodePtr t = cells.label ? cells.label->children : nullptr; t; t = t->next)
            stringValue(label, t);
        openLine(w, label, "title");
        w.cellText("<td class=\"label\">", label, "</td>");
        for (int m : months)
            w.cellAttribute("<td class=\"num\">", cells.month[m], "</td>");
        w.raw("</tr>");
    }
}

constexpr const char *kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char *kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One table of the calculation lines over the shown months numbered from..to.
void writeMonths(Writer &w, xmlNodePtr data, bool all, const std::string &period, int from, int to)
{
    bool shown[12];
    for (int m = 0; m < 12; ++m)
        shown[m] = from <= m + 1 && m + 1 <= to && (all || period.find(kMonthNames[m]) != std::string::npos);
    w.raw("<table><thead><tr><th>Calculation</th>");
    for (int m = 0; m < 12; ++m) {
        if (!shown[m])
            continue;
        w.raw("<th class=\"num\">");
        w.raw(kMonthShort[m]);
        w.raw("</th>");
    }
    w.raw("</tr></thead><tbody>");
    std::vector<int> cells;
    for (int m = 0; m < 12; ++m)
        if (shown[m])
            cells.push_back(m + 1);
    writeLineRows(w, data, cells);
    w.raw("</tbody></table>");
}

// Page 3: the calculation tables of each "Data", then the roof-fitting table.
void writeDetail(Writer &w, xmlNodePtr detail)
{
    w.cell("<div class=\"page\"><h3>Detail Calculations (", child(detail, "ReportUnit"), ")</h3>");
    w.cell("<p class=\"meta\"><span>", child(detail, "TankName"), "</span>");
    w.cell("<span>", child(detail, "TankLocation"), "</span></p>");
    const std::string period = stringOf(detail->parent ? child(detail->parent, "TimePeriod") : nullptr);
    for (xmlNodePtr data = detail->children; data; data = data->next) {
        if (!isElement(data, "Data"))
            continue;
        if (attribute(data, "Mixture"))
            w.cellAttribute("<h3>Mixture: ", data, "Mixture", "</h3>");
        if (attribute(data, "Unit") && attributeText(data, "Unit") == "Annual") {
            w.raw("<table><thead><tr><th>Calculation</th><th class=\"num\">Annual</th></tr></thead><tbody>");
            writeLineRows(w, data, {0});
            w.raw("</tbody></table>");
            continue;
        }
        // Only the report's months; more than six go in two tables of six month places each.
        const bool all = period == "Annual";
        const long count = all ? 12 : long(std::count(period.begin(), period.end(), ',')) + 1;
        if (count > 6) {
            writeMonths(w, data, all, period, 1, 6);
            writeMonths(w, data, all, period, 7, 12);
        } else {
            writeMonths(w, data, all, period, 1, 12);
        }
    }
    if (child(detail, "RoofStatus")) {
        w.raw("<h3>Roof Fitting Loss Detail</h3><table><thead><tr><th>Roof Fitting/Status</th>"
              "<th class=\"num\">Quantity</th><th class=\"num\">KFa (lb-mole/yr)</th>"
              "<th class=\"num\">KFb (lb-mole/(yr mph^n))</th><th class=\"num\">m</th>"
              "<th class=\"num\">Losses (lb)</th></tr></thead><tbody>");
        forEachGrandchild(detail, "RoofStatus", "Value", [&](xmlNodePtr v) {
            w.cellAttribute("<tr><td>", v, "label", "</td>");
            for (const char *a : {"quantity", "KFa", "KFb", "m"})
                w.cellAttribute("<td class=\"num\">", v, a, "</td>");
            w.cellAttribute("<td class=\"num\">", v, "losses", "</td></tr>");
        });
        w.raw("</tbody></table>");
    }
    w.raw("</div>");
}

// Page 4: the losses of the mixtures and components, fixed-roof or floating-roof columns.
void writeTotals(Writer &w, xmlNodePtr totals)
{
    w.cell("<div class=\"page\"><h3>Emissions Report for: ", totals->parent ? child(totals->parent, "TimePeriod") : nullptr,
           "</h3>");
    bool any = false, fixed = false;
    for (xmlNodePtr c = totals->children; c; c = c->next) {
        if (!isElement(c, "COMPONENT"))
            continue;
        any = true;
        if (child(c, "WorkingLoss")) {
            fixed = true;
            break;
        }
    }
    if (!any) {
        w.raw("<p>No emissions were calculated for this tank in the reported period.</p></div>");
        return;
    }
    static const char *const fixedColumns[] = {"WorkingLoss", "BreathingLoss", "TotalEmissions"};
    static const char *const floatingColumns[] = {"RimSealLoss", "WithdrawlLoss", "DeckFittingLoss", "DeckSeamLoss",
                                                  "TotalEmissions"};
    if (fixed)
        w.raw("<table><thead><tr><th>Components</th><th class=\"num\">Working Loss (lb)</th>"
              "<th class=\"num\">Breathing Loss (lb)</th><th class=\"num\">Total Emissions (lb)</th></tr></thead><tbody>");
    else
        w.raw("<table><thead><tr><th>Components</th><th class=\"num\">Rim Seal Loss (lb)</th>"
              "<th class=\"num\">Withdrawal Loss (lb)</th><th class=\"num\">Deck Fitting Loss (lb)</th>"
              "<th class=\"num\">Deck Seam Loss (lb)</th><th class=\"num\">Total Emissions (lb)</th></tr></thead><tbody>");
    for (xmlNodePtr c = totals->children; c; c = c->next) {
        if (!isElement(c, "COMPONENT"))
            continue;
        const std::string name = stringOf(child(c, "NAME"));
        openLine(w, name, "mixture");
        w.cellText("<td class=\"label\">", name, "</td>");
        if (fixed)
            for (const char *n : fixedColumns)
                w.cell("<td class=\"num\">", child(c, n), "</td>");
        else
            for (const char *n : floatingColumns)
                w.cell("<td class=\"num\">", child(c, n), "</td>");
        w.raw("</tr>");
    }
    w.raw("</tbody></table></div>");
}

} // namespace

void appendTankPage(QByteArray &out, xmlNodePtr tank)
{
    Writer w;
    w.out.reserve(64 * 1024);
    w.cell("<section class=\"tank\"><h2>", child(tank, "TankName"), "</h2>");
    w.cell("<p class=\"meta\"><span>Time period: ", child(tank, "TimePeriod"), "</span>");
    w.cell("<span>Location: ", child(tank, "Location"), "</span></p>");
    for (xmlNodePtr c = tank->children; c; c = c->next)
        if (isElement(c, "PhysicalChar"))
            writePhysical(w, c);
    if (child(tank, "LiquidContents"))
        writeLiquid(w, tank);
    for (xmlNodePtr c = tank->children; c; c = c->next)
        if (isElement(c, "Detail"))
            writeDetail(w, c);
    for (xmlNodePtr c = tank->children; c; c = c->next)
        if (isElement(c, "EmissionTotals"))
            writeTotals(w, c);
    w.raw("</section>");
    out.append(w.out.data(), qsizetype(w.out.size()));
}

bool isShippedSummaryStylesheet(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() == kShippedSha256;
}

} // namespace report
