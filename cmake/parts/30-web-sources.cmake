# The web-site search client reaches its service through a SOCKS server when the environment
# names one (SOCKS_SERVER): the SOCKS client library provides SOCKSinit and Rconnect.
find_library(SOCKSD_LIBRARY NAMES socksd REQUIRED)
target_link_libraries(vordix PRIVATE ${SOCKSD_LIBRARY})
