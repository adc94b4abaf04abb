<!-- The style every sheet shares for SDATA entity references, read into a sheet where it
     names the entity "sdata". -->

<!-- Characters that documents write as SDATA entity references (&#38;lt; and the like) are
     shown as themselves, or as near as plain type goes; an entity without a character here
     shows its reference. -->
<style name="#SDATA">
	<text-before>SWITCH(ATTR(name),lt,'&#60;',gt,'>',amp,'&#38;',ero,'&#38;',quot,'"',dquot,'"',apos,\',num,'#',dollar,'$',percnt,'%',lcub,'{',rcub,'}',lsqb,'[',rsqb,']',lpar,'(',rpar,')',bsol,\\,verbar,'|',lowbar,'_',tilde,'~',circ,'^',commat,'@',ast,'*',plus,'+',equals,'=',excl,'!',quest,'?',colon,':',semi,';',comma,',',period,'.',sol,'/',hyphen,'-',grave,'`',mdash,'--',ndash,'-',dash,'-',hellip,'...',nbsp,' ',thinsp,' ',ensp,' ',emsp,'  ',lsquo,'`',rsquo,\',ldquo,'"',rdquo,'"',laquo,'&#171;',raquo,'&#187;',copy,'&#169;',reg,'&#174;',trade,'(TM)',deg,'&#176;',times,'&#215;',divide,'&#247;',plusmn,'&#177;',sup1,'&#185;',sup2,'&#178;',sup3,'&#179;',yen,'&#165;',pound,'&#163;',cent,'&#162;',sect,'&#167;',para,'&#182;',middot,'&#183;',uarr,'^',darr,'v',larr,'&#60;-',rarr,'->',bull,'o',DEFAULT,'&#38;'ATTR(name)';')</>
</style>
