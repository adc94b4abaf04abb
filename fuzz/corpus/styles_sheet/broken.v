<sheet>
<style name=a><colour>red</>stray<font-size>1e9</><font-size>-=x</></style>
<paragraph>x</paragraph>
<style name=A><hide>all</></style>
<style name='q"q'><width>+=</></style>
<group><justify>
<style name=",,"><text-after>unclosed
