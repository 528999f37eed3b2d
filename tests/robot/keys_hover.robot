# A key's press leaves the looks where the pointer leaves them: the button pressed by Enter
# goes back to its up look, and the one the pointer rests on keeps its hover look.
wait 2000
click main/a1
wait 6000
click caidan/a1
wait 2000
# The pointer comes to rest on 暂停.
click yinru/_Pause
look yinru/_Pause
key Tab
key Tab
field
key Enter
wait 200
look yinru/_Start
look yinru/_Pause
