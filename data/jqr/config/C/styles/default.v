<!-- Full-text view of a book whose document type has no stylesheet of its own: running text
     with query hits and annotations marked. An element among elements (its parent holds no
     text of its own) starts a block of its own, so that words of neighbouring elements do not
     run together. -->

<!DOCTYPE sheet [ <!ENTITY sdata SYSTEM "../../../styles/common/sdata.v"> ]>

<sheet>

&sdata;

<style name="#DEFAULT">
	<font-family>	times	</>
	<font-size>	12	</>
	<line-spacing>	15	</>
	<left-indent>	12	</>
	<right-indent>	12	</>
	<break-before>	IF(EQ(CHILD('#CDATA',PARENT(),1),0),line,none)	</>
</style>
<style name="#query">
	<font-video>	inverse	</>
</style>
<style name="#annot">
	<score>	under	</>
	<foreground>	red	</>
</style>


</sheet>
