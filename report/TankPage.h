#pragma once
// A tank's piece of the detailed report's page, written straight from its "Tank" element: the
// same bytes the shipped data/summarydisplay.xsl gives for it (html output, no indent), in a
// fraction of the time. A stylesheet of the user's own goes through libxslt as before, so the
// writer is used only while the stylesheet in use is the shipped one.
#include <QByteArray>
#include <QString>

typedef struct _xmlNode *xmlNodePtr;

namespace report {

// Appends the page text of one "Tank" element (its <section class="tank">...</section>).
void appendTankPage(QByteArray &out, xmlNodePtr tank);

// True when the file holds exactly the shipped summary stylesheet, whose output appendTankPage
// reproduces.
bool isShippedSummaryStylesheet(const QString &path);

} // namespace report
