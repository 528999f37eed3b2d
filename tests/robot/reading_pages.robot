# Lesson 1 reads seven segments, the seventh its fifth body row; lesson 14 carries the
# single-syllable block. Both pages stand untouched and silent through the held start.
wait 2000
click main/a1
wait 6000
click caidan/a2
wait 2000
frame zhengdu
frame zhengdu/reading
sounds
click zhengdu/reading/a7
frame zhengdu/reading
field zhengdu/reading n
click zhengdu/reading/a8
click zhengdu/_back
wait 600
click caidan/_back
click main/a14
wait 6000
click caidan/a2
wait 2000
frame zhengdu/reading
sounds
click zhengdu/reading/a3
frame zhengdu/reading
click zhengdu/_back
sounds
