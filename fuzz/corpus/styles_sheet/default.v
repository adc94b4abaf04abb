<!-- Full-text view of a book whose document type has no stylesheet of its own: running text
     with query hits and annotations marked. -->

<sheet>

<style name="#DEFAULT">
	<font-family>	times	</>
	<font-size>	12	</>
	<line-spacing>	15	</>
	<left-indent>	12	</>
	<right-indent>	12	</>
</style>
<style name="#query">
	<font-video>	inverse	</>
</style>
<style name="#annot">
	<score>	under	</>
	<foreground>	red	</>
</style>


</sheet>
