# app: fixtures/no-ruwen
# The narration movie never arrives: Start and Pause do nothing, back still works.
wait 2000
click main/a1
wait 6000
click caidan/a1
wait 500
modules
click yinru/_Start
click yinru/_Pause
sounds
click yinru/_back
modules
