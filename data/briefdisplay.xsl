<?xml version="1.0" encoding="UTF-8"?>
<!-- The display page of briefdata.xml. Every value is written as text; nothing from the data is
     ever taken as markup. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" doctype-system="about:legacy-compat" indent="no"/>
<!-- Given by the program when it makes the page: the data file does not hold them. -->
<xsl:param name="run-date"/>
<xsl:param name="version"/>

<xsl:template match="/">
<html lang="en">
<head>
<title>Emissions Report - Brief Format</title>
<style>
@page { size: landscape; margin: 14mm 12mm 12mm 12mm;
  @top-left { content: "Run date: <xsl:value-of select="$run-date"/>"; font: 8pt Arial, Helvetica, sans-serif; }
  @top-right { content: "Program version <xsl:value-of select="$version"/>"; font: 8pt Arial, Helvetica, sans-serif; } }
body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #000; margin: 1em; }
h1 { font-size: 15pt; margin: 0 0 .3em 0; }
h2 { font-size: 12pt; margin: 1.2em 0 .2em 0; border-bottom: 2px solid #000; }
.meta { margin: .2em 0 .8em 0; }
.runinfo { font-size: 8pt; margin: 0 0 .4em 0; }
.runinfo span { margin-right: 2em; }
@media print { .runinfo { display: none; } }
table { border-collapse: collapse; margin: .3em 0 .8em 0; }
th, td { border: 1px solid #666; padding: 2px 6px; vertical-align: top; }
th { background: #e8e8e8; text-align: left; }
td.num, th.num { text-align: right; white-space: nowrap; }
td.label { white-space: pre; }
tr.mixture td { font-weight: bold; }
tr.total td { font-weight: bold; border-top: 2px solid #000; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
.tank { page-break-inside: avoid; }
.summary { page-break-before: always; }
@media print { body { margin: 0; } }
</style>
</head>
<body>
<p class="runinfo"><span>Run date: <xsl:value-of select="$run-date"/></span><span>Program version <xsl:value-of select="$version"/></span></p>
<h1>Emissions Report - Brief Format</h1>
<p class="meta">Time period: <xsl:for-each select="REPORT/TimePeriod/Value"><xsl:if test="position() &gt; 1">, </xsl:if><xsl:value-of select="."/></xsl:for-each></p>
<main class="report"><xsl:apply-templates select="REPORT/Tank|REPORT/Summary"/></main>
</body>
</html>
</xsl:template>

<xsl:template match="Tank">
<section class="tank">
<h2><xsl:value-of select="TankName"/></h2>
<xsl:choose>
<xsl:when test="COMPONENT[WorkingLoss]">
<table>
<thead><tr><th>Components</th><th class="num">Working Loss (lb)</th><th class="num">Breathing Loss (lb)</th><th class="num">Total Emissions (lb)</th></tr></thead>
<tbody>
<xsl:for-each select="COMPONENT">
<tr><xsl:if test="not(starts-with(NAME, '&#160;'))"><xsl:attribute name="class">mixture</xsl:attribute></xsl:if>
<td class="label"><xsl:value-of select="NAME"/></td><td class="num"><xsl:value-of select="WorkingLoss"/></td><td class="num"><xsl:value-of select="BreathingLoss"/></td><td class="num"><xsl:value-of select="TotalEmissions"/></td></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:when>
<xsl:otherwise>
<table>
<thead><tr><th>Components</th><th class="num">Rim Seal Loss (lb)</th><th class="num">Withdrawal Loss (lb)</th><th class="num">Deck Fitting Loss (lb)</th><th class="num">Deck Seam Loss (lb)</th><th class="num">Total Emissions (lb)</th></tr></thead>
<tbody>
<xsl:for-each select="COMPONENT">
<tr><xsl:if test="not(starts-with(NAME, '&#160;'))"><xsl:attribute name="class">mixture</xsl:attribute></xsl:if>
<td class="label"><xsl:value-of select="NAME"/></td><td class="num"><xsl:value-of select="RimSealLoss"/></td><td class="num"><xsl:value-of select="WithdrawlLoss"/></td><td class="num"><xsl:value-of select="DeckFittingLoss"/></td><td class="num"><xsl:value-of select="DeckSeamLoss"/></td><td class="num"><xsl:value-of select="TotalEmissions"/></td></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:otherwise>
</xsl:choose>
</section>
</xsl:template>

<xsl:template match="Summary">
<section class="summary">
<h2>Total Emissions Summaries - All Tanks in Report</h2>
<p class="meta">Time period: <xsl:value-of select="@months"/></p>
<table>
<thead><tr><th>Tank Identification</th><th>Company</th><th>Type of Tank</th><th>Location</th><th class="num">Losses (lb)</th></tr></thead>
<tbody>
<xsl:for-each select="TankSum">
<tr><td><xsl:value-of select="@id"/></td><td><xsl:value-of select="@company"/></td><td><xsl:value-of select="@type"/></td><td><xsl:value-of select="@location"/></td><td class="num"><xsl:value-of select="@loss"/></td></tr>
</xsl:for-each>
<tr class="total"><td colspan="4">Total Emissions for all Tanks (lb)</td><td class="num"><xsl:value-of select="Total"/></td></tr>
</tbody>
</table>
</section>
</xsl:template>

</xsl:stylesheet>
