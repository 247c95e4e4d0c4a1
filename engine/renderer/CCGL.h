#pragma once
// OpenGL ES 2.0 as every engine file sees it.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
