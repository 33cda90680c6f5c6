<?xml version="1.0" encoding="UTF-8"?>
<!-- The display page of summarydata.xml (detailed and summary reports). Every value is written
     as text; nothing from the data is ever taken as markup. A value is selected as the first
     matching node ("X[1]", "@a[1]", "(A/B)[1]"), the one value-of shows anyway: with a predicate
     libxml2 evaluates the path directly instead of pushing every child through its streaming
     matcher, and stops at the first match. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" doctype-system="about:legacy-compat" indent="no"/>
<!-- Given by the program when it makes the page: the data file does not hold them. -->
<xsl:param name="run-date"/>
<xsl:param name="version"/>

<xsl:template match="/">
<html lang="en">
<head>
<title>Emissions Report - <xsl:value-of select="(REPORT/TYPE)[1]"/> Format</title>
<style>
@page { size: landscape; margin: 14mm 12mm 12mm 12mm;
  @top-left { content: "Run date: <xsl:value-of select="$run-date"/>"; font: 8pt Arial, Helvetica, sans-serif; }
  @top-right { content: "Program version <xsl:value-of select="$version"/>"; font: 8pt Arial, Helvetica, sans-serif; } }
body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #000; margin: 1em; }
h1 { font-size: 15pt; margin: 0 0 .3em 0; }
h2 { font-size: 13pt; margin: 1.2em 0 .2em 0; border-bottom: 2px solid #000; }
h3 { font-size: 11pt; margin: 1em 0 .3em 0; }
.tank, .summary { page-break-before: always; }
.report > .tank:first-child, .report > .summary:first-child, .report > nav + .tank { page-break-before: auto; }
.page { page-break-inside: auto; margin-bottom: 1.2em; }
.meta { margin: .2em 0; }
.meta span { margin-right: 2em; }
.runinfo { font-size: 8pt; margin: 0 0 .4em 0; }
.runinfo span { margin-right: 2em; }
.parts a { margin-right: .6em; }
@media print { .runinfo { display: none; } }
table { border-collapse: collapse; margin: .3em 0 .8em 0; }
th, td { border: 1px solid #666; padding: 2px 6px; vertical-align: top; }
th { background: #e8e8e8; text-align: left; }
td.num, th.num { text-align: right; }
td.num { white-space: nowrap; }
td.label { white-space: pre-wrap; }
table.liquid { font-size: 8.5pt; }
table.sums { table-layout: fixed; width: 100%; margin: 0; }
.chunk { content-visibility: auto; contain-intrinsic-size: auto 2500px; }
.tank { content-visibility: auto; contain-intrinsic-size: auto 4000px; }
tr.title td { font-weight: bold; }
tr.mixture td { font-weight: bold; }
tr.total td { font-weight: bold; border-top: 2px solid #000; }
table.kv th { width: 18em; font-weight: normal; background: #f4f4f4; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
@media print { body { margin: 0; } }
</style>
</head>
<body>
<p class="runinfo"><span>Run date: <xsl:value-of select="$run-date"/></span><span>Program version <xsl:value-of select="$version"/></span></p>
<h1>Emissions Report - <xsl:value-of select="(REPORT/TYPE)[1]"/> Format</h1>
<main class="report"><xsl:apply-templates select="REPORT/Tank|REPORT/Summary"/></main>
</body>
</html>
</xsl:template>

<!-- One tank: its four pages. -->
<xsl:template match="Tank">
<section class="tank">
<h2><xsl:value-of select="TankName[1]"/></h2>
<p class="meta"><span>Time period: <xsl:value-of select="TimePeriod[1]"/></span><span>Location: <xsl:value-of select="Location[1]"/></span></p>
<xsl:apply-templates select="PhysicalChar"/>
<xsl:if test="LiquidContents"><xsl:call-template name="liquid"/></xsl:if>
<xsl:apply-templates select="Detail"/>
<xsl:apply-templates select="EmissionTotals"/>
</section>
</xsl:template>

<!-- Page 1 -->
<xsl:template match="PhysicalChar">
<div class="page">
<h3>Tank Identification and Physical Characteristics</h3>
<table class="kv">
<tr><th>Identification No.</th><td><xsl:value-of select="(Identification/UserID)[1]"/></td></tr>
<tr><th>City</th><td><xsl:value-of select="(Identification/City)[1]"/></td></tr>
<tr><th>State</th><td><xsl:value-of select="(Identification/State)[1]"/></td></tr>
<tr><th>Company</th><td><xsl:value-of select="(Identification/Company)[1]"/></td></tr>
<tr><th>Type of Tank</th><td><xsl:value-of select="(Identification/TankType)[1]"/></td></tr>
<tr><th>Description</th><td><xsl:value-of select="(Identification/Description)[1]"/></td></tr>
</table>
<xsl:for-each select="Dimensions|PaintChar|RoofChar|RimSeal|DeckChar|BreatherVent">
<table class="kv">
<tr><th colspan="2" style="background:#e8e8e8;font-weight:bold"><xsl:call-template name="caption"><xsl:with-param name="n" select="local-name()"/></xsl:call-template></th></tr>
<xsl:for-each select="*">
<tr><th><xsl:call-template name="caption"><xsl:with-param name="n" select="concat(local-name(..), '/', local-name())"/></xsl:call-template></th>
<td><xsl:value-of select="."/></td></tr>
</xsl:for-each>
</table>
</xsl:for-each>
<xsl:if test="DeckFitting">
<table>
<thead><tr><th>Deck Fitting / Status</th><th>Cover</th><th class="num">Quantity</th><th>Category</th></tr></thead>
<tbody>
<xsl:for-each select="DeckFitting/Fitting">
<tr><td><xsl:value-of select="@FitType[1]"/></td><td><xsl:value-of select="@CoverType[1]"/></td><td class="num"><xsl:value-of select="@Quantity[1]"/></td><td><xsl:value-of select="."/></td></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:if>
<xsl:if test="MeteorologicalData">
<p class="meta">Meteorological Data used in Emissions Calculations: <xsl:value-of select="MeteorologicalData[1]"/></p>
</xsl:if>
</div>
</xsl:template>

<!-- Page 2 -->
<xsl:template name="liquid">
<div class="page">
<h3>Liquid Contents of Storage Tank</h3>
<table class="liquid">
<thead>
<tr><th rowspan="2">Mixture/Component</th><th rowspan="2">Month</th>
<th colspan="3">Daily Liquid Surf. Temperature (deg F)</th><th rowspan="2" class="num">Liquid Bulk Temp. (deg F)</th>
<th colspan="3">Vapor Pressure (psia)</th><th rowspan="2" class="num">Vapor Mol. Weight</th>
<th rowspan="2" class="num">Liquid Mass Fract.</th><th rowspan="2" class="num">Vapor Mass Fract.</th>
<th rowspan="2" class="num">Mol. Weight</th><th rowspan="2">Basis for Vapor Pressure Calculations</th></tr>
<tr><th class="num">Avg.</th><th class="num">Min.</th><th class="num">Max.</th><th class="num">Avg.</th><th class="num">Min.</th><th class="num">Max.</th></tr>
</thead>
<tbody>
<xsl:for-each select="LiquidContents">
<tr>
<td class="label"><xsl:value-of select="MixtureComponent[1]"/></td>
<td><xsl:value-of select="Month[1]"/></td>
<td class="num"><xsl:value-of select="AveDailyTemp[1]"/></td>
<td class="num"><xsl:value-of select="MinDailyTemp[1]"/></td>
<td class="num"><xsl:value-of select="MaxDailyTemp[1]"/></td>
<td class="num"><xsl:value-of select="BulkTemp[1]"/></td>
<td class="num"><xsl:value-of select="AvePressure[1]"/></td>
<td class="num"><xsl:value-of select="MinPressure[1]"/></td>
<td class="num"><xsl:value-of select="MaxPressure[1]"/></td>
<td class="num"><xsl:value-of select="VapMolWeight[1]"/></td>
<td class="num"><xsl:value-of select="LiquidMassFraction[1]"/></td>
<td class="num"><xsl:value-of select="VaporMassFraction[1]"/></td>
<td class="num"><xsl:value-of select="MolWeight[1]"/></td>
<td><xsl:value-of select="Basis[1]"/></td>
</tr>
</xsl:for-each>
</tbody>
</table>
</div>
</xsl:template>

<!-- Page 3 -->
<xsl:template match="Detail">
<div class="page">
<h3>Detail Calculations (<xsl:value-of select="ReportUnit[1]"/>)</h3>
<p class="meta"><span><xsl:value-of select="TankName[1]"/></span><span><xsl:value-of select="TankLocation[1]"/></span></p>
<xsl:variable name="period" select="string(../TimePeriod[1])"/>
<xsl:for-each select="Data">
<xsl:if test="@Mixture"><h3>Mixture: <xsl:value-of select="@Mixture[1]"/></h3></xsl:if>
<xsl:choose>
<xsl:when test="@Unit = 'Annual'">
<table>
<thead><tr><th>Calculation</th><th class="num">Annual</th></tr></thead>
<tbody>
<xsl:for-each select="Value">
<tr>
<xsl:if test="not(starts-with(@label, '&#160;'))"><xsl:attribute name="class">title</xsl:attribute></xsl:if>
<td class="label"><xsl:value-of select="@label[1]"/></td><td class="num"><xsl:value-of select="@month_0[1]"/></td>
</tr>
</xsl:for-each>
</tbody>
</table>
</xsl:when>
<xsl:otherwise>
<!-- Only the report's months (all twelve for an annual report computed month by month); more
     than six go in two tables, January to June and July to December, to fit a landscape page. -->
<xsl:variable name="all" select="$period = 'Annual'"/>
<xsl:variable name="count">
<xsl:choose><xsl:when test="$all">12</xsl:when>
<xsl:otherwise><xsl:value-of select="string-length($period) - string-length(translate($period, ',', '')) + 1"/></xsl:otherwise></xsl:choose>
</xsl:variable>
<xsl:choose>
<xsl:when test="$count &gt; 6">
<xsl:call-template name="months"><xsl:with-param name="all" select="$all"/><xsl:with-param name="period" select="$period"/><xsl:with-param name="from" select="1"/><xsl:with-param name="to" select="6"/></xsl:call-template>
<xsl:call-template name="months"><xsl:with-param name="all" select="$all"/><xsl:with-param name="period" select="$period"/><xsl:with-param name="from" select="7"/><xsl:with-param name="to" select="12"/></xsl:call-template>
</xsl:when>
<xsl:otherwise>
<xsl:call-template name="months"><xsl:with-param name="all" select="$all"/><xsl:with-param name="period" select="$period"/><xsl:with-param name="from" select="1"/><xsl:with-param name="to" select="12"/></xsl:call-template>
</xsl:otherwise>
</xsl:choose>
</xsl:otherwise>
</xsl:choose>
</xsl:for-each>
<xsl:if test="RoofStatus">
<h3>Roof Fitting Loss Detail</h3>
<table>
<thead><tr><th>Roof Fitting/Status</th><th class="num">Quantity</th><th class="num">KFa (lb-mole/yr)</th><th class="num">KFb (lb-mole/(yr mph^n))</th><th class="num">m</th><th class="num">Losses (lb)</th></tr></thead>
<tbody>
<xsl:for-each select="RoofStatus/Value">
<tr><td><xsl:value-of select="@label[1]"/></td><td class="num"><xsl:value-of select="@quantity[1]"/></td><td class="num"><xsl:value-of select="@KFa[1]"/></td><td class="num"><xsl:value-of select="@KFb[1]"/></td><td class="num"><xsl:value-of select="@m[1]"/></td><td class="num"><xsl:value-of select="@losses[1]"/></td></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:if>
</div>
</xsl:template>

<!-- Page 4 -->
<xsl:template match="EmissionTotals">
<div class="page">
<h3>Emissions Report for: <xsl:value-of select="../TimePeriod"/></h3>
<xsl:choose>
<xsl:when test="COMPONENT[WorkingLoss]">
<table>
<thead><tr><th>Components</th><th class="num">Working Loss (lb)</th><th class="num">Breathing Loss (lb)</th><th class="num">Total Emissions (lb)</th></tr></thead>
<tbody>
<xsl:for-each select="COMPONENT">
<tr><xsl:if test="not(starts-with(NAME, '&#160;'))"><xsl:attribute name="class">mixture</xsl:attribute></xsl:if>
<td class="label"><xsl:value-of select="NAME[1]"/></td><td class="num"><xsl:value-of select="WorkingLoss[1]"/></td><td class="num"><xsl:value-of select="BreathingLoss[1]"/></td><td class="num"><xsl:value-of select="TotalEmissions[1]"/></td></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:when>
<xsl:when test="COMPONENT">
<table>
<thead><tr><th>Components</th><th class="num">Rim Seal Loss (lb)</th><th class="num">Withdrawal Loss (lb)</th><th class="num">Deck Fitting Loss (lb)</th><th class="num">Deck Seam Loss (lb)</th><th class="num">Total Emissions (lb)</th></tr></thead>
<tbody>
<xsl:for-each select="COMPONENT">
<tr><xsl:if test="not(starts-with(NAME, '&#160;'))"><xsl:attribute name="class">mixture</xsl:attribute></xsl:if>
<td class="label"><xsl:value-of select="NAME[1]"/></td><td class="num"><xsl:value-of select="RimSealLoss[1]"/></td><td class="num"><xsl:value-of select="WithdrawlLoss[1]"/></td><td class="num"><xsl:value-of select="DeckFittingLoss[1]"/></td><td class="num"><xsl:value-of select="DeckSeamLoss[1]"/></td><td class="num"><xsl:value-of select="TotalEmissions[1]"/></td></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:when>
<xsl:otherwise><p>No emissions were calculated for this tank in the reported period.</p></xsl:otherwise>
</xsl:choose>
</div>
</xsl:template>

<!-- Multi-tank summary -->
<xsl:template match="Summary">
<section class="summary">
<h2>Total Emissions Summaries - All Tanks in Report</h2>
<p class="meta">Time period: <xsl:value-of select="@months[1]"/></p>
<!-- A hundred tanks to a table, each laid out only when it comes into view: thousands of rows
     would keep a browser busy for many seconds before it shows the page. -->
<xsl:for-each select="TankSum[position() mod 100 = 1]">
<div class="chunk"><table class="sums">
<thead><tr><th>Tank Identification</th><th>Company</th><th>Type of Tank</th><th>Location</th><th class="num">Losses (lb)</th></tr></thead>
<tbody>
<xsl:apply-templates select="." mode="sum-row"><xsl:with-param name="left" select="99"/></xsl:apply-templates>
</tbody>
</table></div>
</xsl:for-each>
<!-- A page of a large report's rows comes without the total, which the first page shows. -->
<xsl:if test="Total">
<table class="sums"><tbody>
<tr class="total"><td colspan="4">Total Emissions for all Tanks (lb)</td><td class="num"><xsl:value-of select="Total[1]"/></td></tr>
</tbody></table>
</xsl:if>
</section>
</xsl:template>

<!-- A row of the summary table, then the next TankSum's row while $left rows remain for this
     table: each step looks at the next sibling alone, so the table costs time in proportion to
     its rows (a "following-sibling::TankSum[position() &lt; 100]" would walk every later row
     for each table). -->
<xsl:template match="TankSum" mode="sum-row">
<xsl:param name="left"/>
<tr><td><xsl:value-of select="@id[1]"/></td><td><xsl:value-of select="@company[1]"/></td><td><xsl:value-of select="@type[1]"/></td><td><xsl:value-of select="@location[1]"/></td><td class="num"><xsl:value-of select="@loss[1]"/></td></tr>
<xsl:if test="$left &gt; 0"><xsl:apply-templates select="following-sibling::TankSum[1]" mode="sum-row"><xsl:with-param name="left" select="$left - 1"/></xsl:apply-templates></xsl:if>
</xsl:template>

<!-- One table of the calculation lines over the shown months numbered from $from to $to. -->
<xsl:template name="months">
<xsl:param name="all"/>
<xsl:param name="period"/>
<xsl:param name="from"/>
<xsl:param name="to"/>
<table>
<thead><tr><th>Calculation</th>
<xsl:if test="$from &lt;= 1 and 1 &lt;= $to and ($all or contains($period, 'January'))"><th class="num">Jan</th></xsl:if>
<xsl:if test="$from &lt;= 2 and 2 &lt;= $to and ($all or contains($period, 'February'))"><th class="num">Feb</th></xsl:if>
<xsl:if test="$from &lt;= 3 and 3 &lt;= $to and ($all or contains($period, 'March'))"><th class="num">Mar</th></xsl:if>
<xsl:if test="$from &lt;= 4 and 4 &lt;= $to and ($all or contains($period, 'April'))"><th class="num">Apr</th></xsl:if>
<xsl:if test="$from &lt;= 5 and 5 &lt;= $to and ($all or contains($period, 'May'))"><th class="num">May</th></xsl:if>
<xsl:if test="$from &lt;= 6 and 6 &lt;= $to and ($all or contains($period, 'June'))"><th class="num">Jun</th></xsl:if>
<xsl:if test="$from &lt;= 7 and 7 &lt;= $to and ($all or contains($period, 'July'))"><th class="num">Jul</th></xsl:if>
<xsl:if test="$from &lt;= 8 and 8 &lt;= $to and ($all or contains($period, 'August'))"><th class="num">Aug</th></xsl:if>
<xsl:if test="$from &lt;= 9 and 9 &lt;= $to and ($all or contains($period, 'September'))"><th class="num">Sep</th></xsl:if>
<xsl:if test="$from &lt;= 10 and 10 &lt;= $to and ($all or contains($period, 'October'))"><th class="num">Oct</th></xsl:if>
<xsl:if test="$from &lt;= 11 and 11 &lt;= $to and ($all or contains($period, 'November'))"><th class="num">Nov</th></xsl:if>
<xsl:if test="$from &lt;= 12 and 12 &lt;= $to and ($all or contains($period, 'December'))"><th class="num">Dec</th></xsl:if>
</tr></thead>
<tbody>
<xsl:for-each select="Value">
<tr>
<xsl:if test="not(starts-with(@label, '&#160;'))"><xsl:attribute name="class">title</xsl:attribute></xsl:if>
<td class="label"><xsl:value-of select="@label[1]"/></td>
<xsl:if test="$from &lt;= 1 and 1 &lt;= $to and ($all or contains($period, 'January'))"><td class="num"><xsl:value-of select="@month_1[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 2 and 2 &lt;= $to and ($all or contains($period, 'February'))"><td class="num"><xsl:value-of select="@month_2[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 3 and 3 &lt;= $to and ($all or contains($period, 'March'))"><td class="num"><xsl:value-of select="@month_3[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 4 and 4 &lt;= $to and ($all or contains($period, 'April'))"><td class="num"><xsl:value-of select="@month_4[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 5 and 5 &lt;= $to and ($all or contains($period, 'May'))"><td class="num"><xsl:value-of select="@month_5[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 6 and 6 &lt;= $to and ($all or contains($period, 'June'))"><td class="num"><xsl:value-of select="@month_6[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 7 and 7 &lt;= $to and ($all or contains($period, 'July'))"><td class="num"><xsl:value-of select="@month_7[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 8 and 8 &lt;= $to and ($all or contains($period, 'August'))"><td class="num"><xsl:value-of select="@month_8[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 9 and 9 &lt;= $to and ($all or contains($period, 'September'))"><td class="num"><xsl:value-of select="@month_9[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 10 and 10 &lt;= $to and ($all or contains($period, 'October'))"><td class="num"><xsl:value-of select="@month_10[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 11 and 11 &lt;= $to and ($all or contains($period, 'November'))"><td class="num"><xsl:value-of select="@month_11[1]"/></td></xsl:if>
<xsl:if test="$from &lt;= 12 and 12 &lt;= $to and ($all or contains($period, 'December'))"><td class="num"><xsl:value-of select="@month_12[1]"/></td></xsl:if>
</tr>
</xsl:for-each>
</tbody>
</table>
</xsl:template>

<!-- Captions with units of page 1's containers and elements. -->
<xsl:template name="caption">
<xsl:param name="n"/>
<xsl:choose>
<xsl:when test="$n = 'Dimensions'">Dimensions</xsl:when>
<xsl:when test="$n = 'PaintChar'">Paint Characteristics</xsl:when>
<xsl:when test="$n = 'RoofChar'">Roof Characteristics</xsl:when>
<xsl:when test="$n = 'RimSeal'">Rim-Seal System</xsl:when>
<xsl:when test="$n = 'DeckChar'">Deck Characteristics</xsl:when>
<xsl:when test="$n = 'BreatherVent'">Breather Vent Settings</xsl:when>
<xsl:when test="$n = 'Dimensions/ShellHeight'">Shell Height (ft)</xsl:when>
<xsl:when test="$n = 'Dimensions/ShellLength'">Shell Length (ft)</xsl:when>
<xsl:when test="$n = 'Dimensions/Diameter'">Diameter (ft)</xsl:when>
<xsl:when test="$n = 'Dimensions/LiquidHeight'">Liquid Height (ft)</xsl:when>
<xsl:when test="$n = 'Dimensions/AveLiquidHeight'">Avg. Liquid Height (ft)</xsl:when>
<xsl:when test="$n = 'Dimensions/Volume'">Volume (gallons)</xsl:when>
<xsl:when test="$n = 'Dimensions/Turnovers'">Turnovers</xsl:when>
<xsl:when test="$n = 'Dimensions/NetThroughput'">Net Throughput (gal/yr)</xsl:when>
<xsl:when test="$n = 'Dimensions/Heated'">Is Tank Heated (y/n)</xsl:when>
<xsl:when test="$n = 'Dimensions/Underground'">Is Tank Underground (y/n)</xsl:when>
<xsl:when test="$n = 'Dimensions/SuppRoof'">Self-Supp. Roof? (y/n)</xsl:when>
<xsl:when test="$n = 'Dimensions/NumCols'">No. of Columns</xsl:when>
<xsl:when test="$n = 'Dimensions/ColDiam'">Eff. Col. Diam. (ft)</xsl:when>
<xsl:when test="$n = 'PaintChar/ShellColor'">Shell Color/Shade</xsl:when>
<xsl:when test="$n = 'PaintChar/ShellCondition'">Shell Condition</xsl:when>
<xsl:when test="$n = 'PaintChar/RoofColor'">Roof Color/Shade</xsl:when>
<xsl:when test="$n = 'PaintChar/RoofCondition'">Roof Condition</xsl:when>
<xsl:when test="$n = 'PaintChar/InternalCondition'">Internal Shell Condition</xsl:when>
<xsl:when test="$n = 'RoofChar/Type'">Type</xsl:when>
<xsl:when test="$n = 'RoofChar/Height'">Height (ft)</xsl:when>
<xsl:when test="$n = 'RoofChar/Size'">Slope (ft/ft) / Radius (ft)</xsl:when>
<xsl:when test="$n = 'RoofChar/Category'">Fitting Category</xsl:when>
<xsl:when test="$n = 'RimSeal/Construction'">Tank Construction</xsl:when>
<xsl:when test="$n = 'RimSeal/Primary'">Primary Seal</xsl:when>
<xsl:when test="$n = 'RimSeal/Secondary'">Secondary Seal</xsl:when>
<xsl:when test="$n = 'DeckChar/Fitting'">Deck Fitting Category</xsl:when>
<xsl:when test="$n = 'DeckChar/Type'">Deck Type</xsl:when>
<xsl:when test="$n = 'DeckChar/Construction'">Construction</xsl:when>
<xsl:when test="$n = 'DeckChar/DeckSeam'">Deck Seam</xsl:when>
<xsl:when test="$n = 'DeckChar/SeamLength'">Deck Seam Len. (ft)</xsl:when>
<xsl:when test="$n = 'BreatherVent/Vacuum'">Vacuum Settings (psig)</xsl:when>
<xsl:when test="$n = 'BreatherVent/Pressure'">Pressure Settings (psig)</xsl:when>
<xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
</xsl:choose>
</xsl:template>

</xsl:stylesheet>
