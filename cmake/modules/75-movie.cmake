# The movie library: movies, tracks, streams, frame directories and codecs.
vordix_module(movie DIRS movie EXCLUDE movie/playback movie/player USES dmedia ostrel)
