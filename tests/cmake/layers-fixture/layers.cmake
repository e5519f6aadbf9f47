# A small tree with planted breaches, for the test that the layer check
# finds them (see tests/CMakeLists.txt). Across the layers: an include by
# folder name, one by a relative path and an include root that exposes a
# layer above. Inside sdk/, ordered Common, then Views, then the facade at
# the top: an include up the order by folder name, one by a relative path,
# one into the facade, a folder with no place in the order, and a temporary
# allowance that matches no include (the one that matches keeps its include
# quiet).
set(CHANNEL_LAYERS "platform;adsdk;sdk")
set(LAYERS_TEMPORARY_ALLOW "sdk/Views/Cell.cpp -> sdk/Facade.h;sdk/Views/Gone.cpp -> sdk/Facade.h")
set(LAYER_platform_FOLDER "platform")
set(LAYER_platform_ALLOWED "platform")
set(LAYER_platform_INCLUDES "${SOURCE_DIR}/platform")
set(LAYER_adsdk_FOLDER "adsdk")
set(LAYER_adsdk_ALLOWED "adsdk;platform")
# The whole tree as an include root: sdk/ is reachable from adsdk.
set(LAYER_adsdk_INCLUDES "${SOURCE_DIR};${SOURCE_DIR}/platform")
set(LAYER_sdk_FOLDER "sdk")
set(LAYER_sdk_ALLOWED "sdk;adsdk;platform")
set(LAYER_sdk_INCLUDES "${SOURCE_DIR};${SOURCE_DIR}/platform")
set(LAYER_sdk_INNER "Common;Views")
