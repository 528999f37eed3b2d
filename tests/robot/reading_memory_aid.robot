# The recitation aid on lesson 3's page: 背诵 steps through every second character, all but
# each line's first, everything, and back to all shown; a click on a hidden character lifts
# its card for two seconds; a step while a card is lifted puts it back to its level. The
# reading clip plays on under the cards as it always does.
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
field zhengdu level
frame zhengdu/level
frame zhengdu/c3_2
click zhengdu/c3_2
frame zhengdu/reading
click zhengdu/_beisong
field zhengdu level
frame zhengdu/level
frame zhengdu/c3_1
frame zhengdu/c3_2
frame zhengdu/c3_3
field zhengdu hidden
click zhengdu/_beisong
field zhengdu level
frame zhengdu/c3_1
frame zhengdu/c3_2
frame zhengdu/c1_1
frame zhengdu/c1_4
click zhengdu/_beisong
field zhengdu level
frame zhengdu/c3_1
frame zhengdu/c2_3
# A card lifted for two seconds, and back.
click zhengdu/c3_1
frame zhengdu/c3_1
wait 1900
frame zhengdu/c3_1
wait 200
frame zhengdu/c3_1
# The line buttons and play still work under the cards.
click zhengdu/reading/a3
field zhengdu/reading isgendu
sounds
# Lifted, then a step back to all shown: nothing stays hidden, and the lift's end changes
# nothing.
click zhengdu/c4_5
frame zhengdu/c4_5
click zhengdu/_beisong
field zhengdu level
frame zhengdu/level
field zhengdu hidden
wait 2100
frame zhengdu/c4_5
field zhengdu hidden
