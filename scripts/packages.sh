# The Debian packages the build, the program and the tests need.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libjpeg62-turbo-dev libgtest-dev
                fonts-arphic-uming fonts-wqy-microhei qt6-translations-l10n)
TEST_PACKAGES=(python3-xlrd libbenchmark-dev fusefat dosfstools acl)
