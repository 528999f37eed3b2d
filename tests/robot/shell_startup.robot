# The start-up screen goes full screen at once, takes no clicks, writes no trace and loads
# the main menu exactly once, 2000 ms after its first frame.
window
modules
click-at 960 540
click-at 100 100
wait 1999
modules
wait 1
modules
wait 10000
modules
