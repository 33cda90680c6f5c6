<?xml version="1.0" encoding="UTF-8"?>
<!-- The display page of data_export.xml, the reference data list. Every value is written as
     text; nothing from the data is ever taken as markup. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" doctype-system="about:legacy-compat" indent="no"/>

<xsl:variable name="type" select="/DataExport/@Type"/>
<xsl:variable name="title">
  <xsl:choose>
    <xsl:when test="$type = 'Chemical'">Chemical Report</xsl:when>
    <xsl:when test="$type = 'Met'">Meteorological Report</xsl:when>
    <xsl:when test="$type = 'Fit'">Fitting Report</xsl:when>
    <xsl:when test="$type = 'Rim'">Rim Seal Report</xsl:when>
    <xsl:when test="$type = 'Deck'">Deck Seam Report</xsl:when>
    <xsl:when test="$type = 'Profile'">Speciation Profile Report</xsl:when>
    <xsl:when test="$type = 'Import'">Import Log</xsl:when>
    <xsl:otherwise>Reference Data</xsl:otherwise>
  </xsl:choose>
</xsl:variable>

<xsl:template match="/">
<html lang="en">
<head>
<title><xsl:value-of select="$title"/></title>
<style>
@page { margin: 12mm; }
body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #000; margin: 1em; }
h1 { font-size: 15pt; margin: 0 0 .3em 0; }
h2 { font-size: 11pt; margin: 0 0 .3em 0; }
.meta { margin: .2em 0 .8em 0; }
section.record { border: 1px solid #666; padding: .4em .6em; margin: 0 0 .6em 0; page-break-inside: avoid; }
dl.fields { display: grid; grid-template-columns: repeat(auto-fill, minmax(15em, 1fr)); gap: 0 1.2em; margin: 0; }
dl.fields div { display: flex; gap: .5em; border-bottom: 1px dotted #bbb; }
dt { font-weight: bold; min-width: 7em; }
dd { margin: 0; white-space: pre-wrap; }
table { border-collapse: collapse; margin: .3em 0 0 0; }
th, td { border: 1px solid #666; padding: 2px 6px; vertical-align: top; }
th { background: #e8e8e8; text-align: left; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
@media print { body { margin: 0; } }
</style>
</head>
<body>
<h1><xsl:value-of select="$title"/></h1>
<p class="meta"><xsl:value-of select="count(/DataExport/*)"/> record(s)</p>
<main class="list"><xsl:apply-templates select="/DataExport/*"/></main>
</body>
</html>
</xsl:template>

<!-- One record: a heading naming it, then every field with its name. -->
<xsl:template match="/DataExport/*">
<section class="record">
<h2><xsl:value-of select="REC_NO"/>. <xsl:call-template name="heading"/></h2>
<dl class="fields">
<xsl:for-each select="*[local-name() != 'REC_NO']">
<div><dt><xsl:value-of select="local-name()"/></dt><dd><xsl:value-of select="."/></dd></div>
</xsl:for-each>
</dl>
</section>
</xsl:template>

<!-- A speciation profile: its name and type, then its components as a table. -->
<xsl:template match="/DataExport/Speciation" priority="1">
<section class="record">
<h2><xsl:value-of select="REC_NO"/>. <xsl:value-of select="ProfileName"/></h2>
<p>Type: <xsl:value-of select="TYPE"/></p>
<xsl:choose>
<xsl:when test="COMPONENTS/COMPONENT">
<table>
<thead><tr><xsl:for-each select="COMPONENTS/COMPONENT[1]/@*"><th><xsl:value-of select="local-name()"/></th></xsl:for-each></tr></thead>
<tbody>
<xsl:for-each select="COMPONENTS/COMPONENT">
<tr><xsl:for-each select="@*"><td><xsl:value-of select="."/></td></xsl:for-each></tr>
</xsl:for-each>
</tbody>
</table>
</xsl:when>
<xsl:otherwise><p>No components.</p></xsl:otherwise>
</xsl:choose>
</section>
</xsl:template>

<xsl:template name="heading">
<xsl:choose>
<xsl:when test="$type = 'Chemical'"><xsl:value-of select="NAME"/></xsl:when>
<xsl:when test="$type = 'Met'"><xsl:value-of select="CTYST"/></xsl:when>
<xsl:when test="$type = 'Fit'"><xsl:value-of select="FIT_TYPE"/><xsl:if test="string(COVR_TYPE)">/<xsl:value-of select="COVR_TYPE"/></xsl:if></xsl:when>
<xsl:when test="$type = 'Rim'"><xsl:value-of select="PRIM_SEAL"/>/<xsl:value-of select="SECND_SEAL"/></xsl:when>
<xsl:when test="$type = 'Deck'"><xsl:value-of select="Name"/></xsl:when>
<xsl:when test="$type = 'Import'">Row <xsl:value-of select="IDX_ID"/>: <xsl:value-of select="ID"/></xsl:when>
</xsl:choose>
</xsl:template>

</xsl:stylesheet>
