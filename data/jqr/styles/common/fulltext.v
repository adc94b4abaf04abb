<!-- The full-text styles that every document type's sheet shares, read into each sheet where
     it names the entity "common"; the sheet names the entity "sdata" (common/sdata.v) too. -->

<style name="#DEFAULT">
	<font-family>	times	</>
	<font-size>	12	</>
	<line-spacing>	15	</>
	<left-indent>	12	</>
	<right-indent>	12	</>
</style>

<style name="FOOTNOTE">
	<font-size>	-=2	</>
	<vertical-offset>	4	</>
	<text-before>[</>
	<text-after>]</>
</style>

<!-- Pseudo-elements: query hits and annotations -->
<style name="#query">
	<font-video>	inverse	</>
</style>
<style name="#annot">
	<score>	under	</>
	<foreground>	red	</>
</style>

&sdata;
