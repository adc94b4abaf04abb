<!-- Full-text view of the glossary and help-card books: each glossary entry on a line of its
     own with its term in bold before the definition, each help card's title above its text. -->
<!DOCTYPE sheet [ <!ENTITY common SYSTEM "../common/fulltext.v">
                  <!ENTITY sdata SYSTEM "../common/sdata.v"> ]>

<sheet>

&common;

<style name="TITLE">
	<font-family>	helvetica	</>
	<font-weight>	bold	</>
	<space-before>	6	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="ENTRY">
	<space-before>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="GLOSSARYENTRY">
	<font-weight>	bold	</>
	<text-after>: </>
</style>
<style name="CARD">
	<space-before>	8	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>
<style name="P">
	<space-before>	4	</>
	<break-before>	line	</>
	<break-after>	line	</>
</style>

</sheet>
