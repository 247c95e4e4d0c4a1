#pragma once
#include <string>
#include <unordered_map>

#include "base/CCRef.h"

namespace cocos2d {

class GLProgram;

// Named programs; the built-in ones are compiled on first request once a GL context exists.
class GLProgramCache : public Ref {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Null without a GL context or for an unknown name.
    GLProgram* getGLProgram(const std::string& key);
    void addGLProgram(GLProgram* program, const std::string& key);
    void loadDefaultGLPrograms();
    void reloadDefaultGLPrograms();

    ~GLProgramCache() override;

private:
    GLProgramCache() = default;
    GLProgram* buildDefault(const std::string& key);

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace cocos2d
