<!-- Full-text view of LinuxDoc documents: articles, reports and books with their sections,
     lists, verbatim examples, tables and inline highlighting. Sizes are in points. -->
<!DOCTYPE sheet [ <!ENTITY common SYSTEM "../common/fulltext.v">
                  <!ENTITY sdata SYSTEM "../common/sdata.v"> ]>

<sheet>

&common;

<!-- Title page -->
<style name="TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	20	</>
	<line-spacing>	24	</>
	<justification>	center	</>
	<space-before>	12	</>
	<space-after>	8	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="SUBTITLE">
	<font-family>	helvetica	</>
	<font-size>	16	</>
	<line-spacing>	20	</>
	<justification>	center	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="AUTHOR">
	<justification>	center	</>
	<font-slant>	italic	</>
	<space-before>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="AND">
	<text-before> and </>
</style>
<style name="DATE">
	<justification>	center	</>
	<space-after>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="ABSTRACT">
	<font-slant>	italic	</>
	<left-indent>	+=24	</>
	<right-indent>	+=24	</>
	<space-before>	10	</>
	<space-after>	10	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="TOC">
	<hide>	all	</>
</style>
<style name="LOF">
	<hide>	all	</>
</style>
<style name="LOT">
	<hide>	all	</>
</style>

<!-- Sections: the heading carries the section's number -->
<group name="section">
	<title-tag>	HEADING	</>
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="CHAPT" group="section"><break-before>	page	</></style>
<style name="SECT" group="section"></style>
<style name="SECT1" group="section"></style>
<style name="SECT2" group="section"></style>
<style name="SECT3" group="section"></style>
<style name="SECT4" group="section"></style>
<style name="HEADING">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<space-before>	10	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="CHAPT,HEADING">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	20	</>
	<line-spacing>	24	</>
	<space-before>	18	</>
	<space-after>	10	</>
	<break-before>	line	</>
	<break-after>	line	</>
	<text-before>CNUM(PARENT()) </>
</style>
<style name="SECT,HEADING">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	17	</>
	<line-spacing>	21	</>
	<space-before>	16	</>
	<space-after>	8	</>
	<break-before>	line	</>
	<break-after>	line	</>
	<text-before>CNUM(PARENT()). </>
</style>
<style name="SECT1,HEADING">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	14	</>
	<line-spacing>	18	</>
	<space-before>	12	</>
	<space-after>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
	<text-before>CNUM(PARENT(PARENT())).CNUM(PARENT()) </>
</style>
<style name="SECT2,HEADING">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	12	</>
	<space-before>	10	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
	<text-before>CNUM(PARENT(PARENT(PARENT()))).CNUM(PARENT(PARENT())).CNUM(PARENT()) </>
</style>
<style name="SECT3,HEADING">
	<font-family>	helvetica	</>
	<font-slant>	italic	</>
	<font-weight>	bold	</>
	<space-before>	8	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>

<!-- Paragraphs and block quotations -->
<style name="P">
	<space-before>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="QUOTE">
	<left-indent>	+=24	</>
	<right-indent>	+=24	</>
	<space-before>	6	</>
	<space-after>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="NEWLINE">
	<break-after>	line	</>
</style>

<!-- Lists: bullets for itemized lists, numbers for enumerated ones, hanging tags for
     descriptions -->
<group name="list">
	<left-indent>	+=18	</>
	<space-before>	4	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="ITEMIZE" group="list"></style>
<style name="ENUM" group="list"></style>
<style name="DESCRIP" group="list"></style>
<style name="ITEM">
	<space-before>	2	</>
	<break-before>	line	</>
	<text-before>- </>
</style>
<style name="ENUM,ITEM">
	<space-before>	2	</>
	<break-before>	line	</>
	<text-before>CNUM(). </>
</style>
<style name="TAG">
	<font-weight>	bold	</>
	<space-before>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="DESCRIP,P">
	<left-indent>	+=18	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>

<!-- Verbatim text: kept line by line in a fixed-width font -->
<style name="VERB">
	<font-family>	courier	</>
	<font-size>	11	</>
	<line-spacing>	13	</>
	<justification>	verbatim	</>
	<space-before>	4	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="CODE">
	<font-family>	courier	</>
	<font-size>	11	</>
	<line-spacing>	13	</>
	<justification>	verbatim	</>
	<hrule>	surround	</>
	<space-before>	4	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="TSCREEN">
	<left-indent>	+=18	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="TSCREEN,VERB">
	<font-family>	courier	</>
	<font-size>	11	</>
	<line-spacing>	13	</>
	<justification>	verbatim	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>

<!-- Inline highlighting -->
<style name="EM"><font-slant>	italic	</></style>
<style name="IT"><font-slant>	italic	</></style>
<style name="SL"><font-slant>	oblique	</></style>
<style name="BF"><font-weight>	bold	</></style>
<style name="SF"><font-family>	helvetica	</></style>
<style name="TT"><font-family>	courier	</></style>
<style name="CPARAM"><font-slant>	italic	</></style>
<style name="URL">
	<font-family>	courier	</>
	<foreground>	blue	</>
	<text-before>ATTR(url)</>
	<text-after>IF(ATTR(name), ' (',)ATTR(name)IF(ATTR(name),')',)</>
</style>
<style name="HTMLURL">
	<foreground>	blue	</>
	<score>	under	</>
	<text-before>ATTR(name)</>
</style>
<!-- A REF names its target by the id of a LABEL, an attribute of the same name as its own:
     the link goes to the labelled heading or division, found by the LABEL alone. -->
<style name="REF">
	<foreground>	blue	</>
	<text-before>IF(ATTR(name),ATTR(name),ATTR(id))</>
	<script>jqr-link target=PARENT(QUERY(<label id="ATTR(id)">))</>
</style>
<style name="LABEL">
	<hide>	all	</>
</style>

<!-- Tables and figures -->
<style name="TABLE">
	<space-before>	8	</>
	<space-after>	8	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="TABULAR">
	<font-family>	courier	</>
	<justification>	verbatim	</>
	<hrule>	surround	</>
	<vrule>	surround	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="COLSEP">
	<text-before> | </>
</style>
<style name="ROWSEP">
	<break-after>	line	</>
</style>
<style name="CAPTION">
	<font-slant>	italic	</>
	<justification>	center	</>
	<space-before>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="FIGURE">
	<space-before>	8	</>
	<space-after>	8	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="EPS">
	<icon-position>	left	</>
	<icon-type>	figure	</>
	<text-before>[figure ATTR(file)]</>
</style>
<style name="IMG">
	<icon-position>	left	</>
	<icon-type>	figure	</>
	<text-before>[image ATTR(src)]</>
</style>

</sheet>
