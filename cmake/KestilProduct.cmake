# The product's version and names, one source for the project, the app and the Windows program's
# resources. The settings folder follows the organisation and application names.
set(KESTIL_VERSION 2.2.9)
set(KESTIL_BUILD_NUMBER 20248)
set(KESTIL_ORGANIZATION Kestil)
set(KESTIL_APPLICATION KestilHub)
