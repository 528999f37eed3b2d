# Lesson 11's second round, 白云生处有人家: other editions print 深 there, which the note
# after the answer names and no tile offers; only 生 is right, 星 and 升 are wrong. A right
# choice ticks its tile alone; a wrong one strikes the tile chosen and frames the answer
# without a tick. The verse is read only once the answer sound has rung out.
wait 2000
click main/a11
wait 6000
click caidan/a5
wait 1600
click huodong2/q1/c1
wait 9000
click huodong2/q2/c1
field huodong2 score
frame huodong2/q2
frame huodong2/q2/c1
frame huodong2/q2/c2
frame huodong2/q2/c3
sounds
wait 1500
sounds
wait 150
sounds
wait 9000
click huodong2/q3/c1
wait 9000
click huodong2/q4/c1
wait 9000
click huodong2/q5/c1
wait 9000
frame huodong2/result
field huodong2 score
click huodong2/result/_again
field huodong2 order
click huodong2/q1/c1
wait 9000
click huodong2/q2/c2
field huodong2 score
field huodong2 missed
frame huodong2/q2
frame huodong2/q2/c1
frame huodong2/q2/c2
frame huodong2/q2/c3
sounds
wait 500
sounds
wait 100
sounds
