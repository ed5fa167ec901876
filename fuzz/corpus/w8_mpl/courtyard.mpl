yard.mp3(5)
quiet.mp3(1)

#PAUSEMIN=10
#PAUSEMAX=30
#PAUSECHANCE=33
