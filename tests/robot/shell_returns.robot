# Repeated returns: every arrival at the menu frame rewires the menu, yet each click and each
# "fanhui" still runs its handler once; the lesson menu's back writes "111" once per click.
# Drawn as the player draws: pictures decode when drawn and go again under the budget.
draw
wait 2000
click main/a7
wait 6000
click caidan/a1
wait 100
click yinru/_back
click caidan/a4
wait 100
click xinshang/_back
click caidan/a5
wait 2000
click huodong2/_back
click caidan/a3
wait 100
click yinsong/_back
click caidan/a2
wait 100
click zhengdu/_back
modules
frame caidan
wait 600
click caidan/_back
modules
# The main menu never left its frame 1 and is still wired.
frame main
click main/a7
wait 6000
modules
click caidan/_back
modules
wait 600
click main/_out
# Nothing after quitting is read.
click main/a1
