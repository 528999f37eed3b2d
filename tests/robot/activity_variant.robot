# app: fixtures/game
# The second round of the robot's own lesson (tests/support/lesson_fixture.h), in lesson 9's
# place: 黄河入海流, where the lesson names 合 as what other editions print, which the note
# after the answer names and no tile offers; only 河 (c2) is right, 何 and 和 are wrong. A
# right choice ticks its tile alone; a wrong one strikes the tile chosen and frames the
# answer without a tick. The verse is read only once the answer sound has rung out.
wait 2000
click main/a9
wait 6000
click caidan/a5
wait 1600
click huodong2/q1/c1
wait 9000
click huodong2/q2/c2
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
click huodong2/q3/c3
wait 9000
click huodong2/q4/c1
wait 9000
click huodong2/q5/c2
wait 9000
frame huodong2/result
field huodong2 score
click huodong2/result/_again
field huodong2 order
click huodong2/q1/c1
wait 9000
click huodong2/q2/c3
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
