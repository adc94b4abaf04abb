<!-- chains, groups and scripts -->
<!DOCTYPE sheet [
<!ENTITY mono CDATA "courier">
]>
<sheet levels="3">
<group name=heads><font-weight>bold</><break>on</></group>
<style name="#DEFAULT"><space-after>CNUM()</></style>
<style name=title group=heads><font-size>+=2</><font-family>&mono;</></style>
<style name="sect,title"><font-slant>italic</></style>
<style name="chapter,sect,title"><select>IF(EQ(ATTR(kind),x),A,B)</></style>
<style name="title,#query"><font-video>inverse</><text-before> &#60;&#38; </></style>
<!-- field comment --><style name=p><column>yes</><script>CAT('<', ME())</></style>
</sheet>
