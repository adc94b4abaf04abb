<!-- Full-text view of DocBook documents: books, articles and reference pages with their
     sections, lists, program listings, tables and inline markup. Sizes are in points. -->
<!DOCTYPE sheet [ <!ENTITY common SYSTEM "../common/fulltext.v">
                  <!ENTITY sdata SYSTEM "../common/sdata.v"> ]>

<sheet>

&common;

<!-- Front matter: kept short, or hidden where it repeats the title -->
<group name="block">
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="BOOKINFO" group="block"><space-after>	12	</></style>
<style name="ARTICLEINFO" group="block"><space-after>	12	</></style>
<style name="REFENTRYINFO"><hide>	all	</></style>
<style name="AUTHOR" group="block">
	<justification>	center	</>
	<font-slant>	italic	</>
</style>
<style name="FIRSTNAME"><text-after> </></style>
<style name="ADDRESS"><hide>	all	</></style>
<style name="COPYRIGHT" group="block">
	<justification>	center	</>
	<text-before>Copyright </>
</style>
<style name="YEAR"><text-after> </></style>
<style name="LEGALNOTICE" group="block"><font-size>	10	</></style>

<!-- Titles: their size follows the division they name -->
<style name="TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<space-before>	10	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="BOOK,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	24	</>
	<line-spacing>	28	</>
	<justification>	center	</>
	<space-before>	24	</>
	<space-after>	16	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="CHAPTER,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	20	</>
	<line-spacing>	24	</>
	<space-before>	18	</>
	<space-after>	10	</>
	<break-before>	line	</>
	<break-after>	line	</>
	<text-before>Chapter CNUM(PARENT()). </>
</style>
<style name="SECT1,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	16	</>
	<line-spacing>	20	</>
	<space-before>	14	</>
	<space-after>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="SECT2,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	14	</>
	<line-spacing>	18	</>
	<space-before>	12	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="SECTION,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	15	</>
	<line-spacing>	19	</>
	<space-before>	12	</>
	<space-after>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="REFSECT1,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	14	</>
	<line-spacing>	18	</>
	<space-before>	14	</>
	<space-after>	4	</>
	<left-indent>	-=6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="REFSECT2,TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-slant>	italic	</>
	<space-before>	10	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="TABLE,TITLE">
	<font-slant>	italic	</>
	<justification>	center	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>

<!-- Divisions -->
<group name="division">
	<title-tag>	TITLE	</>
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="BOOK" group="division"></style>
<style name="ARTICLE" group="division"></style>
<style name="PREFACE" group="division"><break-before>	page	</></style>
<style name="CHAPTER" group="division"><break-before>	page	</></style>
<style name="APPENDIX" group="division"><break-before>	page	</></style>
<style name="SECT1" group="division"></style>
<style name="SECT2" group="division"></style>
<style name="SECT3" group="division"></style>
<style name="SECTION" group="division"></style>
<style name="REFSECT1" group="division"><left-indent>	+=18	</></style>
<style name="REFSECT2" group="division"></style>
<style name="REFSYNOPSISDIV" group="division"><left-indent>	+=18	</></style>

<!-- Reference pages: name line, synopsis -->
<style name="REFENTRY" group="division"><title-tag>	REFNAMEDIV	</></style>
<style name="REFMETA" group="block">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<font-size>	18	</>
	<line-spacing>	22	</>
	<space-after>	10	</>
</style>
<style name="MANVOLNUM">
	<text-before>'('</>
	<text-after>)</>
</style>
<style name="REFNAMEDIV" group="block">
	<left-indent>	+=18	</>
	<space-before>	6	</>
	<text-before>NAME </>
</style>
<style name="REFNAME"><font-weight>	bold	</></style>
<style name="REFPURPOSE"><text-before> - </></style>
<style name="CMDSYNOPSIS" group="block">
	<font-family>	courier	</>
	<space-before>	6	</>
	<space-after>	6	</>
</style>
<style name="ARG">
	<text-before>IF(EQ(ATTR(choice),req),'{','[')</>
	<text-after>IF(EQ(ATTR(choice),req),'}',']') </>
</style>
<style name="GROUP">
	<text-before>IF(EQ(ATTR(choice),req),'{','[')</>
	<text-after>IF(EQ(ATTR(choice),req),'}',']') </>
</style>
<style name="GROUP,ARG">
	<text-before>IF(ISFIRST(),,'| ')</>
</style>
<style name="COMMAND"><font-weight>	bold	</><text-after> </></style>
<style name="CITEREFENTRY"><font-weight>	bold	</></style>

<!-- Paragraphs and blocks -->
<style name="PARA" group="block"><space-before>	6	</></style>
<style name="SIMPARA" group="block"><space-before>	6	</></style>
<style name="FORMALPARA" group="block"><space-before>	6	</></style>
<style name="BLOCKQUOTE" group="block">
	<left-indent>	+=24	</>
	<right-indent>	+=24	</>
	<space-before>	6	</>
</style>
<group name="admonition">
	<left-indent>	+=24	</>
	<right-indent>	+=12	</>
	<space-before>	8	</>
	<space-after>	8	</>
	<vrule>	before	</>
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="NOTE" group="admonition"><text-before>Note: </></style>
<style name="TIP" group="admonition"><text-before>Tip: </></style>
<style name="IMPORTANT" group="admonition"><text-before>Important: </></style>
<style name="CAUTION" group="admonition"><text-before>Caution: </></style>
<style name="WARNING" group="admonition">
	<foreground>	red	</>
	<text-before>Warning: </>
</style>

<!-- Lists -->
<group name="list">
	<left-indent>	+=18	</>
	<space-before>	4	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="ITEMIZEDLIST" group="list"></style>
<style name="ORDEREDLIST" group="list"></style>
<style name="VARIABLELIST" group="list"></style>
<style name="SIMPLELIST" group="list"></style>
<style name="LISTITEM" group="block"><space-before>	2	</></style>
<style name="ITEMIZEDLIST,LISTITEM" group="block"><text-before>- </></style>
<style name="ORDEREDLIST,LISTITEM" group="block"><text-before>CNUM(). </></style>
<style name="VARLISTENTRY" group="block"><space-before>	4	</></style>
<style name="TERM" group="block"><font-weight>	bold	</></style>
<style name="VARLISTENTRY,LISTITEM" group="block"><left-indent>	+=18	</></style>
<style name="MEMBER" group="block"></style>

<!-- Verbatim text -->
<group name="verbatim">
	<font-family>	courier	</>
	<font-size>	11	</>
	<line-spacing>	13	</>
	<justification>	verbatim	</>
	<space-before>	4	</>
	<space-after>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</group>
<style name="PROGRAMLISTING" group="verbatim"><hrule>	surround	</></style>
<style name="SCREEN" group="verbatim"><left-indent>	+=12	</></style>
<style name="SYNOPSIS" group="verbatim"></style>
<style name="LITERALLAYOUT" group="verbatim"><font-family>	times	</></style>

<!-- Inline markup -->
<style name="EMPHASIS"><font-slant>	italic	</></style>
<style name="CITETITLE"><font-slant>	italic	</></style>
<style name="FIRSTTERM"><font-slant>	italic	</></style>
<style name="REPLACEABLE"><font-slant>	italic	</></style>
<style name="PARAMETER"><font-slant>	italic	</></style>
<style name="OPTION"><font-family>	courier	</></style>
<style name="LITERAL"><font-family>	courier	</></style>
<style name="FILENAME"><font-family>	courier	</></style>
<style name="USERINPUT"><font-family>	courier	</><font-weight>	bold	</></style>
<style name="COMPUTEROUTPUT"><font-family>	courier	</></style>
<style name="FUNCTION"><font-family>	courier	</></style>
<style name="VARNAME"><font-family>	courier	</></style>
<style name="ENVAR"><font-family>	courier	</></style>
<style name="MARKUP"><font-family>	courier	</></style>
<style name="SGMLTAG"><font-family>	courier	</><text-before>&#60;</><text-after>></></style>
<style name="KEYCAP"><font-weight>	bold	</></style>
<style name="QUOTE"><text-before>"</><text-after>"</></style>
<style name="EMAIL">
	<font-family>	courier	</>
	<text-before>&#60;</>
	<text-after>></>
</style>
<style name="ULINK">
	<foreground>	blue	</>
	<score>	under	</>
</style>
<!-- XREF and LINK go to the element whose ID their LINKEND names; XREF, which holds no text,
     shows the label that element gives itself, else its title, else the name the XREF gives. -->
<style name="XREF">
	<foreground>	blue	</>
	<text-before>IF(ATTR(xreflabel,IDMATCH(ATTR(linkend))),ATTR(xreflabel,IDMATCH(ATTR(linkend))),IF(CONTENT(CHILD(TITLE,IDMATCH(ATTR(linkend)))),CONTENT(CHILD(TITLE,IDMATCH(ATTR(linkend)))),ATTR(linkend)))</>
	<script>jqr-link tname=id tvalue=ATTR(linkend)</>
</style>
<style name="LINK">
	<foreground>	blue	</>
	<script>jqr-link tname=id tvalue=ATTR(linkend)</>
</style>
<style name="SUPERSCRIPT"><font-size>	-=3	</><vertical-offset>	4	</></style>
<style name="SUBSCRIPT"><font-size>	-=3	</><vertical-offset>	-3	</></style>
<style name="INDEXTERM"><hide>	all	</></style>
<style name="REMARK"><hide>	all	</></style>

<!-- Tables (CALS): rows on lines of their own, cells side by side: each entry is a column
     of its own, placed by its number in the row -->
<style name="TABLE" group="block">
	<space-before>	8	</>
	<space-after>	8	</>
	<title-tag>	TITLE	</>
</style>
<style name="INFORMALTABLE" group="block">
	<space-before>	8	</>
	<space-after>	8	</>
</style>
<style name="TGROUP" group="block">
	<hrule>	surround	</>
	<vrule>	children	</>
</style>
<style name="THEAD"><font-weight>	bold	</></style>
<style name="ROW" group="block">
	<hrule>	after	</>
</style>
<style name="ENTRY">
	<column>	yes	</>
	<width>	120	</>
	<left-indent>	+=ADD(4,MULT(124,SUB(CNUM(),1)))	</>
	<right-indent>	4	</>
</style>

<!-- Figures -->
<style name="FIGURE" group="block">
	<space-before>	8	</>
	<space-after>	8	</>
	<title-tag>	TITLE	</>
</style>
<!-- A click on a media object's icon opens it in a window of its own: pictures through the
     raster and vector scripts, sounds, movies and 3D scenes through the media scripts. Files
     are looked up in the book's figures folder. -->
<style name="GRAPHIC" group="block">
	<icon-position>	left	</>
	<icon-type>	figure	</>
	<text-before>[figure ATTR(fileref)]</>
	<script>jqr-raster filename=ATTR(fileref)</>
</style>
<style name="MEDIAOBJECT" group="block">
	<space-before>	6	</>
	<space-after>	6	</>
</style>
<style name="IMAGEDATA" group="block">
	<icon-position>	left	</>
	<icon-type>	figure	</>
	<text-before>IF(EQ(ATTR(role),scene),'[3D scene ','[figure ')ATTR(fileref)]</>
	<script>IF(EQ(ATTR(role),scene),'kwb-custom type=KWBTESSALY parm1=',IF(EQ(ATTR(format),CGM-BINARY),'jqr-vector filename=','jqr-raster filename='))ATTR(fileref)</>
</style>
<style name="AUDIODATA" group="block">
	<icon-position>	left	</>
	<icon-type>	figure	</>
	<text-before>[sound ATTR(fileref)]</>
	<script>kwb-audio filename=ATTR(fileref)</>
</style>
<style name="VIDEODATA" group="block">
	<icon-position>	left	</>
	<icon-type>	figure	</>
	<text-before>[movie ATTR(fileref)]</>
	<script>kwb-custom type=KWBVIDEO parm1=ATTR(fileref)</>
</style>
<style name="CAPTION" group="block">
	<font-slant>	italic	</>
	<justification>	center	</>
</style>

</sheet>
