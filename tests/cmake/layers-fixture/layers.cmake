# A small tree with three planted breaches, for the test that the layer check
# finds them (see tests/CMakeLists.txt).
set(CHANNEL_LAYERS "platform;adsdk;sdk")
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
