<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Choice</name>
    <message>
        <location filename="../src/settings/FrameParamRules.cpp" line="+10"/>
        <source>最好</source>
        <translation>最好</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>中等</source>
        <translation>中等</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>较低</source>
        <translation>较低</translation>
    </message>
    <message>
        <location filename="../src/settings/SettingsDialogRules.cpp" line="+74"/>
        <source>单声道</source>
        <translation>单声道</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>双声道</source>
        <translation>双声道</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>教育类场景</source>
        <translation>教育类场景</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>动作类场景</source>
        <translation>动作类场景</translation>
    </message>
    <message>
        <location filename="../src/settings/SettingsDialogRules.h" line="+72"/>
        <source>多媒体娱乐</source>
        <translation>多媒体娱乐</translation>
    </message>
</context>
<context>
    <name>Convert</name>
    <message>
        <location filename="../src/acquire/OaviConvertJob.cpp" line="+78"/>
        <source>the file cannot be read (%1)</source>
        <translation>文件无法读取（%1）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>this is a folder, not a video file</source>
        <translation>这是一个文件夹，不是视频文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>this is a named pipe (FIFO), not a video file</source>
        <translation>这是一个命名管道，不是视频文件</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>this is a device, not a video file</source>
        <translation>这是一个设备，不是视频文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>this is a socket, not a video file</source>
        <translation>这是一个套接字，不是视频文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+223"/>
        <location filename="../src/base/FileLock.h" line="+47"/>
        <source>this is not a regular file</source>
        <translation>这不是普通文件</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>the disk holding %1 is full (%2 KB free); free some space and convert it again</source>
        <translation>%1 所在的磁盘已满（只剩 %2 KB），请腾出空间后重新转换</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>interrupted; everything this run made is removed</source>
        <translation>转换被中断，本次生成的文件已全部删除</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>the name holds a line break, which the frame extraction&apos;s job script cannot carry; rename the file</source>
        <translation>文件名中含有换行符，无法提取图片，请给文件改名</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the file name has nothing before its first &quot;.&quot;, so no working folder can be named after it; rename the file</source>
        <translation>文件名以“.”开头，无法按它建立工作文件夹，请给文件改名</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>the model %1 takes no device video; choose LM63, LM52 or LM41</source>
        <translation>机型 %1 不能播放视频，请选择 LM63、LM52 或 LM41</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the quality must be from 1 to 100 (got %1)</source>
        <translation>视频质量必须在 1 到 100 之间（现在是 %1）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the frame rate must be from 1 to 30 (got %1)</source>
        <translation>每秒播放帧数必须在 1 到 30 之间（现在是 %1）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the delay time must be from -60000 to 60000 ms (got %1)</source>
        <translation>每帧微调时间必须在 -60000 到 60000 毫秒之间（现在是 %1）</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the picture size must be from 1x1 to 4096x4096 (got %1x%2)</source>
        <translation>画面大小必须在 1×1 到 4096×4096 之间（现在是 %1×%2）</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../src/base/FileLock.h" line="-7"/>
        <source>the file cannot be opened (%1)</source>
        <translation>文件无法打开（%1）</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>another conversion of this video is running; convert it again when that one has finished</source>
        <translation>这个视频正在另一个转换中，请等它结束后再转换</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+35"/>
        <source>the video holds no frame</source>
        <translation>视频中没有任何画面</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>the file holds %1 frames although its header announces %2%3</source>
        <translation>文件中有 %1 帧画面，但文件头写的是 %2%3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source> (the file is cut short)</source>
        <translation>（文件不完整）</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the path through bitmap files (--via-frames) takes AVI files only; this file is converted when it is left out</source>
        <translation>经由图片文件的转换方式只适用于 AVI 文件；去掉这个选项即可转换此文件</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>the working folder %1 cannot be opened (%2)</source>
        <translation>无法打开工作文件夹 %1（%2）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>another conversion is working in the folder %1 (a video beside this one whose name starts with &quot;%2.&quot;); convert this one again when that one has finished</source>
        <translation>另一个转换正在使用文件夹 %1（同一位置有名字以“%2.”开头的视频），请等它结束后再转换这个视频</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the working folder %1 cannot be created (%2)</source>
        <translation>无法建立工作文件夹 %1（%2）</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+8"/>
        <source>the folder %1 is in the way: the conversion works in a folder of that name beside the video, and this one was not made by it; rename or move it</source>
        <translation>文件夹 %1 妨碍了转换：转换需要在视频旁建立同名的工作文件夹，而这个文件夹不是转换建立的，请给它改名或移走</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the working folder %1 left by an interrupted conversion cannot be removed (%2)</source>
        <translation>上次中断的转换留下的工作文件夹 %1 无法删除（%2）</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the working folder %1 cannot be written</source>
        <translation>无法写入工作文件夹 %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the working folder %1 cannot be written (%2)</source>
        <translation>无法写入工作文件夹 %1（%2）</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>the subtitles are taken from the video&apos;s own subtitle stream</source>
        <translation>字幕取自视频本身带的字幕</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1; it is converted without subtitles</source>
        <translation>%1；转换时不带字幕</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>the sound file %1 cannot be read (%2)</source>
        <translation>无法读取声音文件 %1（%2）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the sound is taken from %1</source>
        <translation>声音取自 %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is not an MP3 file and stays untouched; the sound is taken from the video</source>
        <translation>%1 不是 MP3 文件，没有使用它；声音取自视频本身</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>its sound cannot be extracted</source>
        <translation>无法提取视频的声音</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its sound cannot be extracted: %1</source>
        <translation>无法提取视频的声音：%1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the extracted sound cannot be kept (%1)</source>
        <translation>提取出的声音无法保存（%1）</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>the video has no sound track; it is converted without sound</source>
        <translation>视频没有声音，转换后的视频也没有声音</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>no frame could be extracted</source>
        <translation>没有提取到任何画面</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the video is damaged beyond use: %1</source>
        <translation>视频已损坏，无法使用：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the video is damaged: %1; the device video shows the picture before each one the decoder refused</source>
        <translation>视频有损坏：%1；损坏的画面用它前一幅画面代替</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>only %1 of its %2 frames could be extracted; the file is damaged</source>
        <translation>%2 帧画面中只提取到 %1 帧，文件已损坏</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>only %1 of its %2 frames could be extracted; the device video is shorter than the source</source>
        <translation>%2 帧画面中只提取到 %1 帧，生成的视频比原视频短</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>the device video cannot be put in place as %1 (%2)</source>
        <translation>无法保存生成的视频 %1（%2）</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviDirectFrameSource.cpp" line="+12"/>
        <source>the direct frame source hands its pictures to the encoder</source>
        <translation>直接取帧方式把画面直接交给编码器</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>direct frame source without AVI values, profile or frame list</source>
        <translation>直接取帧缺少视频信息、机型设置或帧列表</translation>
    </message>
    <message>
        <location line="+15"/>
        <location filename="../src/container/uVideoEncode.cpp" line="+180"/>
        <source>正在进行视频编码......</source>
        <translation>正在进行视频编码......</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+34"/>
        <source>this frame source writes bitmap files; run it with Run</source>
        <translation>这种取帧方式会写出图片文件，请用 Run 运行</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviConvertJob.cpp" line="-666"/>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+30"/>
        <location filename="../src/gui/convert/WindowConversions.cpp" line="+95"/>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+4"/>
        <source>正在提取图片，请稍候...</source>
        <translation>正在提取图片，请稍候...</translation>
    </message>
    <message>
        <location filename="../src/acquire/uBatchDistillVideoFileFrame.cpp" line="+65"/>
        <location line="+8"/>
        <source>%1: cannot write the %2</source>
        <translation>%1：无法写入%2</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>frame extraction without a profile, AVI values or frame list</source>
        <translation>提取图片缺少机型设置、视频信息或帧列表</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>no private folder for the job files of the frame extraction</source>
        <translation>没有可供提取图片使用的私有文件夹</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: %2; the frame extraction is refused</source>
        <translation>%1：%2，无法提取图片</translation>
    </message>
    <message>
        <location filename="../src/acquire/VideoCaptureUnit.cpp" line="+111"/>
        <source>the picture could not be taken</source>
        <translation>无法截取画面</translation>
    </message>
    <message>
        <location filename="../src/container/uDirectVideoEncode.cpp" line="+83"/>
        <location filename="../src/container/uVideoEncode.cpp" line="-65"/>
        <source>%1: cannot create the work folder %2 (%3)</source>
        <translation>%1：无法建立工作文件夹 %2（%3）</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: cannot create a work folder beside it</source>
        <translation>%1：无法在它旁边建立工作文件夹</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>the frame encoding stopped</source>
        <translation>画面编码已停止</translation>
    </message>
    <message>
        <location line="+141"/>
        <source>model %1 has no frame compressor</source>
        <translation>机型 %1 没有画面压缩方式</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>frame %1: %2</source>
        <translation>第 %1 帧：%2</translation>
    </message>
    <message>
        <location line="+57"/>
        <location filename="../src/container/uVideoEncode.cpp" line="-45"/>
        <source>no device video file name was given</source>
        <translation>没有给出要生成的视频文件名</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/container/uVideoEncode.cpp" line="+3"/>
        <source>%1: model %2 takes no device video</source>
        <translation>%1：机型 %2 不能播放视频</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/container/uWriteImage.cpp" line="+71"/>
        <source>%1: the base-frame interval is %2 (frame rate %3); it must be at least 1</source>
        <translation>%1：基准帧间隔为 %2（每秒 %3 帧），至少应为 1</translation>
    </message>
    <message>
        <location line="+9"/>
        <location filename="../src/container/uVideoEncode.cpp" line="+14"/>
        <source>%1: the frame size %2 x %3 is not possible</source>
        <translation>%1：画面大小 %2×%3 无法使用</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1: no frame could be decoded</source>
        <translation>%1：没有解码出任何画面</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: the frame list holds %2 frames but %3 were encoded</source>
        <translation>%1：帧列表有 %2 帧，但只编码了 %3 帧</translation>
    </message>
    <message>
        <location filename="../src/container/uGbkText.cpp" line="+17"/>
        <source>the text conversion %1 to %2 is not available</source>
        <translation>无法把文字从 %1 转换为 %2</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>the text ends inside a character</source>
        <translation>文字在一个字符的中间结束了</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>text conversion failed</source>
        <translation>文字转换失败</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>the text is not valid UTF-8</source>
        <translation>文字不是有效的 UTF-8 编码</translation>
    </message>
    <message>
        <location filename="../src/container/uVideoEncode.cpp" line="-8"/>
        <source>%1: the base-frame interval is %2 (frame rate %3); the frame rate must be at least 1</source>
        <translation>%1：基准帧间隔为 %2（每秒 %3 帧），每秒播放帧数至少应为 1</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1: the folder %2 does not exist</source>
        <translation>%1：文件夹 %2 不存在</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: a folder of that name is in the way</source>
        <translation>%1：已有同名的文件夹，无法保存</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>正在初始化编码...</source>
        <translation>正在初始化编码...</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>正在进行章节编码......</source>
        <translation>正在进行章节编码......</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>正在进行基准帧编码......</source>
        <translation>正在进行基准帧编码......</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>正在进行字幕编码......</source>
        <translation>正在进行字幕编码......</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>正在进行音频编码......</source>
        <translation>正在进行音频编码......</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1: the finished file cannot be put in place (%2)</source>
        <translation>%1：无法保存生成的文件（%2）</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteData.cpp" line="+8"/>
        <source>section writer used without an output stream</source>
        <translation>写入时缺少输出文件</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the device video would reach 4 GiB, more than its 32-bit offsets can describe; use fewer frames or a smaller sound file</source>
        <translation>%1：生成的视频会超过 4 GB，学习机无法播放；请减少帧数或使用较小的声音文件</translation>
    </message>
    <message>
        <location filename="../src/core/MediaTranslateControlUnit.cpp" line="+33"/>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>转换结束：已生成 %1 个文件</source>
        <translation>转换结束：已生成 %1 个文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>（已停止全部转换）</source>
        <translation>（已停止全部转换）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>，%1 个文件失败：</source>
        <translation>，%1 个文件失败：</translation>
    </message>
    <message>
        <location line="+254"/>
        <location line="+9"/>
        <source>the conversion could not start</source>
        <translation>转换无法开始</translation>
    </message>
    <message>
        <location filename="../src/core/OaviWindowConversion.cpp" line="+129"/>
        <source>the capture needs an open Flash movie or video to name its work folder and its device video after</source>
        <translation>请先打开一个 Flash 动画或视频，再开始采样</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the model %1 takes no device video</source>
        <translation>机型 %1 不能播放视频</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1: the capture could not start</source>
        <translation>%1：采样无法开始</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>%1: the capture took no picture</source>
        <translation>%1：采样没有得到任何画面</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>%1: the device video cannot be put in place (%2)</source>
        <translation>%1：无法保存生成的视频（%2）</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>the folder %1 is in the way: the capture works in a folder of that name beside the source, and this one was not made by it; rename or move it</source>
        <translation>文件夹 %1 妨碍了采样：采样需要在源文件旁建立同名的工作文件夹，而这个文件夹不是采样建立的，请给它改名或移走</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>the work folder %1 cannot be made (%2)</source>
        <translation>无法建立工作文件夹 %1（%2）</translation>
    </message>
    <message>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="+106"/>
        <source>the window has no Flash player to convert from</source>
        <translation>窗口中没有可以转换的 Flash 播放器</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>open a Flash movie or a video to capture, or add AVI files to the list</source>
        <translation>请先打开一个 Flash 动画或视频，或者在文件列表中加入 AVI 文件</translation>
    </message>
    <message>
        <location filename="../src/base/ConvertQueue.cpp" line="+165"/>
        <source>the conversion failed</source>
        <translation>转换失败</translation>
    </message>
    <message>
        <location filename="../src/base/FileLock.h" line="+12"/>
        <source>another conversion of this file is running</source>
        <translation>这个文件正在被另一个转换使用</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteChapter.cpp" line="+57"/>
        <source>%1: damaged frame record at offset %2 (its length cannot be read)</source>
        <translation>%1：位置 %2 的帧记录已损坏（无法读出其长度）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: frame record at offset %2 runs past the end of the segment</source>
        <translation>%1：位置 %2 的帧记录超出了片段末尾</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>base-frame interval below 1</source>
        <translation>基准帧间隔小于 1</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteImage.cpp" line="+15"/>
        <source>frame %1 is not in the frame list</source>
        <translation>第 %1 帧不在帧列表中</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the encoded segments do not cover the frames</source>
        <translation>%1：编码后的片段没有包含全部画面</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>%1: the frame encoding ended without finishing the file</source>
        <translation>%1：画面编码已结束，但文件没有完成</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1: the encoded segment cannot be opened</source>
        <translation>%1：无法打开编码后的片段</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: the encoded segment cannot be read</source>
        <translation>%1：无法读取编码后的片段</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1: reading the encoded segment failed</source>
        <translation>%1：读取编码后的片段失败</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteSound.cpp" line="+25"/>
        <source>%1: the sound file cannot be read (%2)</source>
        <translation>%1：无法读取声音文件（%2）</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: the sound file cannot be opened</source>
        <translation>%1：无法打开声音文件</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: reading the sound file failed</source>
        <translation>%1：读取声音文件失败</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteSubtitle.cpp" line="+281"/>
        <location line="+5"/>
        <source>%1: the subtitle file cannot be read</source>
        <translation>%1：无法读取字幕文件</translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <location filename="../src/codec/uBitmap.cpp" line="+17"/>
        <location filename="../src/codec/uStream.cpp" line="+181"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>picture size %1 x %2 is out of range</source>
        <translation>图片大小 %1×%2 超出范围</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>not a BMP file (no &quot;BM&quot; signature)</source>
        <translation>不是 BMP 文件（没有“BM”标记）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>truncated BMP file (%1 bytes, no header)</source>
        <translation>BMP 文件不完整（%1 字节，没有文件头）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>unsupported BMP header of %1 bytes</source>
        <translation>不支持 %1 字节的 BMP 信息头</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>truncated BMP file (%1 bytes, header incomplete)</source>
        <translation>BMP 文件不完整（%1 字节，文件头不全）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>invalid picture size %1 x %2</source>
        <translation>图片大小 %1×%2 无效</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>picture size %1 x %2 is too large (at most %3 in each direction)</source>
        <translation>图片大小 %1×%2 过大（长宽均不能超过 %3）</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>truncated BMP file (colour masks missing)</source>
        <translation>BMP 文件不完整（缺少颜色掩码）</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>unsupported 16-bit colour masks</source>
        <translation>不支持这种 16 位颜色掩码</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>compressed BMP files are not supported (compression %1)</source>
        <translation>不支持压缩的 BMP 文件（压缩方式 %1）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unsupported colour depth of %1 bits per pixel (24 or 16 needed)</source>
        <translation>不支持每像素 %1 位的颜色深度（需要 24 位或 16 位）</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>pixel data offset %1 is invalid</source>
        <translation>像素数据位置 %1 无效</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>truncated BMP file (%1 bytes, pixel data needs %2)</source>
        <translation>BMP 文件不完整（%1 字节，像素数据需要 %2 字节）</translation>
    </message>
    <message>
        <location filename="../src/codec/uStream.cpp" line="-127"/>
        <source>memory stream: seek to %1 beyond its end (%2 bytes)</source>
        <translation>内存数据：位置 %1 超出了末尾（共 %2 字节）</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>cannot seek</source>
        <translation>无法定位</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot tell its size</source>
        <translation>无法得知文件大小</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: %2 (%3)</source>
        <translation>%1：%2（%3）</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: write after the file was closed</source>
        <translation>%1：文件关闭后不能再写入</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>cannot write %1 bytes at offset %2</source>
        <translation>无法在位置 %2 写入 %1 字节（磁盘可能已满）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: seek after the file was closed</source>
        <translation>%1：文件关闭后不能再定位</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: seek to %2 beyond its end (%3 bytes)</source>
        <translation>%1：位置 %2 超出了文件末尾（共 %3 字节）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>cannot seek to offset %1</source>
        <translation>无法定位到位置 %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>cannot complete writing</source>
        <translation>无法完成写入（磁盘可能已满）</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: cannot create the file (%2)</source>
        <translation>%1：无法建立文件（%2）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>cannot write %1 bytes (%2)</source>
        <translation>无法写入 %1 字节（%2）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>cannot complete writing (%1)</source>
        <translation>无法完成写入（%1）</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1: cannot open the file (%2)</source>
        <translation>%1：无法打开文件（%2）</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: cannot read the file</source>
        <translation>%1：无法读取文件</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>%1: cannot replace the file (%2)</source>
        <translation>%1：无法替换文件（%2）</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <location filename="../src/acquire/uFileListModel.cpp" line="+118"/>
        <source>视频文件：%1<byte value="xd"/>
有无字幕：%2<byte value="xd"/>
有无音频：%3</source>
        <translation>视频文件：%1<byte value="xd"/>
有无字幕：%2<byte value="xd"/>
有无音频：%3<byte value="xd"/>
有无字幕：%2<byte value="xd"/>
有无音频：%3<byte value="xd"/>
有无字幕：%2<byte value="xd"/>
有无音频：%3<byte value="xd"/>
有无字幕：%2<byte value="xd"/>
有无音频：%3</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>第%1项没有提取音频!</source>
        <translation>第%1项没有提取音频!</translation>
    </message>
    <message>
        <location filename="../src/acquire/uFileListModel.h" line="+41"/>
        <source>索引</source>
        <translation>索引</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>视频文件</source>
        <translation>视频文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>有无字幕</source>
        <translation>有无字幕</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>有无音频</source>
        <translation>有无音频</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>有</source>
        <translation>有</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>正在提取音频......</source>
        <translation>正在提取音频......</translation>
    </message>
</context>
<context>
    <name>FrameCompressor</name>
    <message>
        <location filename="../src/codec/uGraphicCompress.cpp" line="+19"/>
        <source>frame compressor: no output stream was given</source>
        <translation>帧压缩器：没有指定输出</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>frame</source>
        <translation>帧</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: empty picture (%2 x %3)</source>
        <translation>%1：图片为空（%2×%3）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: frame of %2 x %3 = %4 pixels is larger than the %5 pixels this format can address</source>
        <translation>%1：%2×%3 = %4 像素的帧超过了此格式可寻址的 %5 像素</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: frame size %2 x %3 differs from the previous frame&apos;s %4 x %5</source>
        <translation>%1：帧大小 %2×%3 与上一帧的 %4×%5 不同</translation>
    </message>
    <message>
        <location filename="../src/codec/uGraphicCompress_LM52.cpp" line="+60"/>
        <source>LM52: run of %1 pixels cannot be written</source>
        <translation>LM52：无法写入 %1 像素的连续段</translation>
    </message>
    <message>
        <location filename="../src/codec/uGraphicCompress_LM52A.cpp" line="+77"/>
        <source>JPEG: empty picture (%1 x %2)</source>
        <translation>JPEG：图片为空（%1×%2）</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>JPEG encoding failed: %1</source>
        <translation>JPEG 编码失败：%1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: JPEG picture too large for a frame record</source>
        <translation>%1：JPEG 图片太大，帧记录放不下</translation>
    </message>
    <message>
        <location filename="../src/codec/uThreadPool_GraphicEncode.cpp" line="+19"/>
        <source>model %1 has no frame compressor</source>
        <translation>型号 %1 没有帧压缩器</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>frame %1 (%2): %3</source>
        <translation>第 %1 帧（%2）：%3</translation>
    </message>
</context>
<context>
    <name>FrameRecord</name>
    <message>
        <location filename="../src/codec/uGraphicDecode.cpp" line="+40"/>
        <source>record ends inside %1</source>
        <translation>记录在%1中途结束</translation>
    </message>
    <message>
        <location line="+30"/>
        <location line="+1"/>
        <location line="+3"/>
        <source>a block mark</source>
        <translation>块标记</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>unknown mark in a delta payload</source>
        <translation>差分数据中有未知标记</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>block number %1 does not increase</source>
        <translation>块号 %1 没有递增</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the packed grey levels</source>
        <translation>压缩的灰度数据</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>extra bytes after the packed grey levels</source>
        <translation>压缩的灰度数据后有多余字节</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+16"/>
        <source>a change</source>
        <translation>变化数据</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>change before the first block mark</source>
        <translation>第一个块标记之前出现变化数据</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+62"/>
        <source>pixel offset %1 out of range</source>
        <translation>像素偏移 %1 超出范围</translation>
    </message>
    <message>
        <location line="-56"/>
        <location line="+69"/>
        <source>pixel %1 lies outside the frame</source>
        <translation>像素 %1 位于画面之外</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>grey level %1 out of range</source>
        <translation>灰度 %1 超出范围</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>a run</source>
        <translation>连续段</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>a run length</source>
        <translation>连续段长度</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>run of length 0</source>
        <translation>连续段长度为 0</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>run of %1 pixels goes past the end of the frame</source>
        <translation>%1 像素的连续段超出了画面末尾</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>runs cover %1 of %2 pixels</source>
        <translation>连续段只覆盖了 %2 像素中的 %1 个</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>a group</source>
        <translation>像素组</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>group before the first block mark</source>
        <translation>第一个块标记之前出现像素组</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>group starts at pixel %1, not after the previous one</source>
        <translation>像素组从像素 %1 开始，不在上一组之后</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>a group of colour words</source>
        <translation>颜色数据组</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>picture does not start with a JPEG start-of-image marker</source>
        <translation>图片开头没有 JPEG 图像起始标记</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>picture does not end with a JPEG end-of-image marker</source>
        <translation>图片结尾没有 JPEG 图像结束标记</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>damaged JPEG picture: %1</source>
        <translation>JPEG 图片已损坏：%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>JPEG picture of %1 x %2 instead of the frame size %3 x %4</source>
        <translation>JPEG 图片为 %1×%2，而不是帧大小 %3×%4</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 (at byte %2)</source>
        <translation>%1（位于第 %2 字节）</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>the frame stream ends inside a record length</source>
        <translation>帧数据在记录长度中途结束</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+24"/>
        <source>record length %1 is too small</source>
        <translation>记录长度 %1 太小</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+23"/>
        <source>record length %1 goes past the end (%2 bytes left)</source>
        <translation>记录长度 %1 超出了末尾（只剩 %2 字节）</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>the frame stream ends inside a record head</source>
        <translation>帧数据在记录头中途结束</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>no frame head mark FF 02</source>
        <translation>没有帧头标记 FF 02</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>invalid frame size %1 x %2</source>
        <translation>帧大小 %1×%2 无效</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>end mark of the frame stream instead of a record</source>
        <translation>此处应为记录，却是帧数据的结束标记</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>record length %1 differs from the %2 bytes given</source>
        <translation>记录长度 %1 与给出的 %2 字节不符</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>no frame type mark FF 04</source>
        <translation>没有帧类型标记 FF 04</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown frame type %1</source>
        <translation>未知的帧类型 %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no frame end mark FF 01</source>
        <translation>没有帧结束标记 FF 01</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>frame too large for delta addressing</source>
        <translation>帧太大，无法用差分方式寻址</translation>
    </message>
</context>
<context>
    <name>GridRow</name>
    <message>
        <location filename="../src/core/MainWindowRules.cpp" line="+124"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+39"/>
        <source>左上角横坐标</source>
        <translation>左上角横坐标</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>左上角纵坐标</source>
        <translation>左上角纵坐标</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>高度</source>
        <translation>高度</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>宽度</source>
        <translation>宽度</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="-5"/>
        <source>采样区域左上角横坐标</source>
        <translation>采样区域左上角横坐标</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>采样区域左上角纵坐标</source>
        <translation>采样区域左上角纵坐标</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+1"/>
        <source>采样区域高度</source>
        <translation>采样区域高度</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>采样区域宽度</source>
        <translation>采样区域宽度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域左上角横坐标</source>
        <translation>目标区域左上角横坐标</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域左上角纵坐标</source>
        <translation>目标区域左上角纵坐标</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域高度</source>
        <translation>目标区域高度</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域宽度</source>
        <translation>目标区域宽度</translation>
    </message>
    <message>
        <location filename="../src/gui/SettingsForm.cpp" line="+436"/>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+7"/>
        <source>输出视频宽度</source>
        <translation>输出视频宽度</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>输出视频高度</source>
        <translation>输出视频高度</translation>
    </message>
    <message>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="-46"/>
        <location filename="../src/settings/GridRowRules.cpp" line="+14"/>
        <source>%1(范围%2-%3)</source>
        <translation>%1(范围%2-%3)</translation>
    </message>
    <message>
        <location filename="../src/playback/OAVIRectSettingUnit.h" line="+59"/>
        <source>采样区域</source>
        <translation>采样区域</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>视频输出设置</source>
        <translation>视频输出设置</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/core/MainWindowRules.cpp" line="-48"/>
        <source>放大比例(范围从0%至100%)<byte value="xd"/>
当前比例：%1%</source>
        <translation>放大比例(范围从0%至100%)<byte value="xd"/>
当前比例：%1%<byte value="xd"/>
当前比例：%1%<byte value="xd"/>
当前比例：%1%<byte value="xd"/>
当前比例：%1%</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>放大比例(范围从0%至100%)<byte value="xd"/>
当前比例：100%(恢复原始尺寸)</source>
        <translation>放大比例(范围从0%至100%)<byte value="xd"/>
当前比例：100%(恢复原始尺寸)<byte value="xd"/>
当前比例：100%(恢复原始尺寸)<byte value="xd"/>
当前比例：100%(恢复原始尺寸)<byte value="xd"/>
当前比例：100%(恢复原始尺寸)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>每次放大 5%<byte value="xd"/>
当前比例：%1%</source>
        <translation>每次放大 5%<byte value="xd"/>
当前比例：%1%<byte value="xd"/>
当前比例：%1%<byte value="xd"/>
当前比例：%1%<byte value="xd"/>
当前比例：%1%</translation>
    </message>
</context>
<context>
    <name>Media</name>
    <message>
        <location filename="../src/acquire/uAviProbe.cpp" line="+30"/>
        <source>the file cannot be opened</source>
        <translation>文件无法打开</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>the file is too short for an AVI header</source>
        <translation>文件太短，不是完整的 AVI 文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>not an AVI file</source>
        <translation>不是 AVI 文件</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the AVI file holds no video stream</source>
        <translation>AVI 文件中没有视频</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the AVI header holds no usable frame duration or size</source>
        <translation>AVI 文件头中没有可用的帧时长或画面大小</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>the video lasts longer than can be handled</source>
        <translation>视频太长，无法处理</translation>
    </message>
    <message>
        <location filename="../src/acquire/uDirectFrameSource.cpp" line="+131"/>
        <source>the source file does not exist</source>
        <translation>源文件不存在</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>not a readable video file (%1)</source>
        <translation>不是可以读取的视频文件（%1）</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/acquire/uMediaProbe.cpp" line="+69"/>
        <source>its streams cannot be read (%1)</source>
        <translation>无法读取其中的音视频（%1）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it holds no decodable video stream</source>
        <translation>其中没有可以解码的视频</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>its video decoder cannot be set up</source>
        <translation>无法准备视频解码器</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>its video decoder cannot be opened (%1)</source>
        <translation>无法打开视频解码器（%1）</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/acquire/uMediaProbe.cpp" line="+12"/>
        <source>its video has no picture size</source>
        <translation>视频没有画面大小</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../src/acquire/uMediaProbe.cpp" line="+6"/>
        <source>its video has no frame rate</source>
        <translation>视频没有帧率</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>a picture of its video has no size</source>
        <translation>视频中有一幅画面没有大小</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>its pictures cannot be converted to 24-bit colour</source>
        <translation>视频画面无法转换为 24 位色</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>direct frame source run before it was opened</source>
        <translation>直接取帧在打开视频之前就开始了</translation>
    </message>
    <message>
        <location line="+52"/>
        <location line="+14"/>
        <source>its frames near an extraction chunk boundary cannot be taken in order</source>
        <translation>视频中的部分画面无法按顺序提取</translation>
    </message>
    <message>
        <location filename="../src/acquire/uMediaProbe.cpp" line="-35"/>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>not a video file that can be read (%1)</source>
        <translation>不是可以读取的视频文件（%1）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>it holds no video stream</source>
        <translation>其中没有视频</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>its video&apos;s frame rate of %1 frames per second cannot be used</source>
        <translation>视频的帧率（每秒 %1 帧）无法使用</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>the length of its video is unknown</source>
        <translation>无法得知视频的长度</translation>
    </message>
    <message>
        <location line="+106"/>
        <location line="+5"/>
        <source>its subtitles cannot be read (%1)</source>
        <translation>无法读取其中的字幕（%1）</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>its subtitle decoder cannot be set up</source>
        <translation>无法准备字幕解码器</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>its subtitle decoder cannot be opened (%1)</source>
        <translation>无法打开字幕解码器（%1）</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>its subtitles cannot be written to %1</source>
        <translation>无法把字幕写入 %1</translation>
    </message>
    <message>
        <location filename="../src/playback/MediaPlayerUnit.cpp" line="+24"/>
        <source>当前时间/总时间: %1/%2</source>
        <translation>当前时间/总时间: %1/%2</translation>
    </message>
    <message>
        <location filename="../src/playback/RateControlUnit.cpp" line="+74"/>
        <source>当前时间/总时间: %1    </source>
        <translation>当前时间/总时间: %1    </translation>
    </message>
</context>
<context>
    <name>MediaKind</name>
    <message>
        <location filename="../src/core/MainWindowRules.h" line="+84"/>
        <location filename="../src/playback/MediaPlayerControlUnit.h" line="+27"/>
        <source>OFlash媒体</source>
        <translation>OFlash媒体</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/MediaPlayerControlUnit.h" line="+1"/>
        <source>OAVI媒体</source>
        <translation>OAVI媒体</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <location filename="../src/acquire/uFileListModel.h" line="-3"/>
        <source>没有加入视频文件，请重新添加!</source>
        <translation>没有加入视频文件，请重新添加!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无效操作</source>
        <translation>无效操作</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteSubtitle.cpp" line="+96"/>
        <location line="+25"/>
        <location line="+22"/>
        <location line="+26"/>
        <source>字幕错误</source>
        <translation>字幕错误</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>字幕提示</source>
        <translation>字幕提示</translation>
    </message>
    <message>
        <location filename="../src/core/MediaTranslateControlUnit.cpp" line="-385"/>
        <source>当前机型不能实现OAVI压缩，请重新选择机型!</source>
        <translation>当前机型不能实现OAVI压缩，请重新选择机型!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>机型选择错误</source>
        <translation>机型选择错误</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="-88"/>
        <location line="+8"/>
        <location line="+8"/>
        <source>转换失败</source>
        <translation>转换失败</translation>
    </message>
    <message>
        <location filename="../src/core/PublicUnit.cpp" line="+98"/>
        <location line="+17"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="-16"/>
        <location line="+8"/>
        <location line="+6"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>中止</source>
        <translation>中止</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+10"/>
        <source>重试</source>
        <translation>重试</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>忽略</source>
        <translation>忽略</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+4"/>
        <source>是</source>
        <translation>是</translation>
    </message>
    <message>
        <location line="-3"/>
        <location line="+4"/>
        <source>否</source>
        <translation>否</translation>
    </message>
    <message>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="+7"/>
        <source>转换结束</source>
        <translation>转换结束</translation>
    </message>
    <message>
        <location filename="../src/gui/playback/MainWindowPlayback.cpp" line="+328"/>
        <source>无法播放</source>
        <translation>无法播放</translation>
    </message>
    <message>
        <location filename="../src/oflash/CompileControlUnit.cpp" line="+64"/>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../src/oflash/TranslateFlashControlUnit.h" line="+40"/>
        <source>操作提示</source>
        <translation>操作提示</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>您需要用声音编辑工具把生成的声音文件分割成脚本中指定的声音文件(通过查找相对静音点进行分割)，再用编译工具对脚本进行编译。这种处理方式让声音在间隔播放时更流畅，但是需要手工去处理声音分割和编译。如果需要采用自动处理方式，请设置[参数设置]中声音采样间隔参数!</source>
        <translation>您需要用声音编辑工具把生成的声音文件分割成脚本中指定的声音文件(通过查找相对静音点进行分割)，再用编译工具对脚本进行编译。这种处理方式让声音在间隔播放时更流畅，但是需要手工去处理声音分割和编译。如果需要采用自动处理方式，请设置[参数设置]中声音采样间隔参数!</translation>
    </message>
    <message>
        <location filename="../src/settings/FrameParamRules.h" line="+30"/>
        <source>参数设置错误</source>
        <translation>参数设置错误</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>输入的帧参数值设置不正确，请输入有效的整型值!</source>
        <translation>输入的帧参数值设置不正确，请输入有效的整型值!</translation>
    </message>
    <message>
        <location filename="../src/settings/SettingsDialogRules.h" line="-22"/>
        <source>数值溢出</source>
        <translation>数值溢出</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>声音采样间隔与每秒采样图片张数的乘积不能大于32，请重新选择！</source>
        <translation>声音采样间隔与每秒采样图片张数的乘积不能大于32，请重新选择！</translation>
    </message>
</context>
<context>
    <name>OFlash</name>
    <message>
        <location filename="../src/core/FlashWindowConversion.cpp" line="+18"/>
        <source>an OFlash conversion is still finishing; start again when it has ended</source>
        <translation>上一次 OFlash 转换还没有结束，请等它结束后再开始</translation>
    </message>
    <message>
        <location filename="../src/oflash/CompileControlUnit.cpp" line="+9"/>
        <source>编译完成!</source>
        <translation>编译完成!</translation>
    </message>
    <message>
        <location line="+151"/>
        <source>编译失败!</source>
        <translation>编译失败!</translation>
    </message>
    <message>
        <location filename="../src/oflash/CreateIntegralCodeUnit.cpp" line="+17"/>
        <source>%1 is not valid UTF-8 text: %2</source>
        <translation>%1 不是有效的 UTF-8 文字：%2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 has a character the GBK code page cannot hold: %2</source>
        <translation>%1 中有学习机无法显示的字符（GBK 编码不支持）：%2</translation>
    </message>
    <message>
        <location filename="../src/oflash/CreateScriptControlUnit.cpp" line="+16"/>
        <source>no script file name given</source>
        <translation>没有给出脚本文件名</translation>
    </message>
    <message>
        <location filename="../src/oflash/FlashResObjectListUnit.cpp" line="+19"/>
        <location line="+7"/>
        <source>List index out of bounds (%1)</source>
        <translation>列表序号超出范围（%1）</translation>
    </message>
    <message>
        <location filename="../src/oflash/TakeoutResControlUnit.cpp" line="+66"/>
        <source>the movie stopped by itself at frame %1 of %2</source>
        <translation>动画在第 %1 帧（共 %2 帧）自行停止</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>%1: [SamplingParameter] ImageSimplingTimeSpace must be more than 0 ms (it is %2)</source>
        <translation>每秒采样图片张数无效（间隔为 %2 毫秒），请在“参数设置”中重新选择。（设置文件：%1）</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: [SamplingParameter] SoundSimplingTimeSpace must be more than 0 ms (it is %2)</source>
        <translation>声音采样间隔无效（%2 毫秒），请在“参数设置”中重新选择。（设置文件：%1）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: the sampling area [SimplingArea] leaves no picture (%2x%3 pixels inside the sampling frame)</source>
        <translation>采样区域太小，框内没有画面（只有 %2×%3 像素），请用“截图区域”或在设置中调整采样区域。（设置文件：%1）</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: the target area [TargetArea] Left %2, Top %3, Width %4, Height %5 does not fit the device screen of %6x%7</source>
        <translation>目标区域（左 %2，上 %3，宽 %4，高 %5）超出了设备屏幕 %6×%7，请在设置中调整目标区域。（设置文件：%1）</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>%1; move the movie to a folder whose path has none</source>
        <translation>%1；请把动画移到路径中没有这种字符的文件夹</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 is in the way of the work folder: it is not a folder we created</source>
        <translation>%1 妨碍了工作文件夹的建立：它不是本程序建立的文件夹</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 already exists and was not made by a run of %2; move it away or rename the movie (nothing was deleted)</source>
        <translation>%1 已经存在，但不是转换 %2 时建立的；请把它移走或给动画改名（没有删除任何文件）</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 is in the work folder of %2 but was not made by a run of this movie; move it away (nothing was deleted)</source>
        <translation>%1 在 %2 的工作文件夹中，但不是转换这个动画时生成的；请把它移走（没有删除任何文件）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: cannot read the folder (%2)</source>
        <translation>%1：无法读取文件夹（%2）</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>%1: cannot remove the result of the earlier run (%2)</source>
        <translation>%1：无法删除上次转换的结果（%2）</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: cannot create the folder%2</source>
        <translation>%1：无法建立文件夹%2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: cannot mark the work folder as this run&apos;s</source>
        <translation>%1：无法标记工作文件夹</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>%1 and the end of the sound it was still playing</source>
        <translation>%1，并等到仍在播放的声音结束</translation>
    </message>
    <message>
        <location line="+52"/>
        <location line="+14"/>
        <source>the movie&apos;s last frame</source>
        <translation>到达动画的最后一帧</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>the movie&apos;s length of %1 s (it loops or jumps back before its last frame)</source>
        <translation>到达动画的长度 %1 秒（动画在最后一帧之前循环或跳回）</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>the longest sampling time of %1 s ([SamplingParameter] RecordTime or --max-time)</source>
        <translation>到达最长采样时间 %1 秒（[SamplingParameter] RecordTime 或 --max-time）</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+15"/>
        <source>a stop request</source>
        <translation>收到停止请求</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>the most pictures a run takes (%1)</source>
        <translation>达到一次采样最多的图片数（%1）</translation>
    </message>
    <message>
        <location filename="../src/oflash/TranslateFlashControlUnit.cpp" line="+99"/>
        <source>another conversion of this movie is running; convert it again when that one has finished</source>
        <translation>这个动画正在被另一个转换使用，请等那个转换结束后再转换</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>生成OFlash脚本路径:%1</source>
        <translation>生成OFlash脚本路径:%1</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdOflash.cpp" line="+151"/>
        <source>interrupted; no courseware was written</source>
        <translation>已中断，没有生成课件</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>interrupted; what was sampled before it is kept in %1</source>
        <translation>已中断，中断前采样的内容保存在 %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <location filename="../src/acquire/OaviConvertJob.cpp" line="+73"/>
        <location line="+7"/>
        <location filename="../src/acquire/OaviDirectFrameSource.cpp" line="+1"/>
        <location line="+12"/>
        <location line="+8"/>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+1"/>
        <location line="+23"/>
        <location line="+11"/>
        <location filename="../src/acquire/uBatchDistillVideoFileFrame.cpp" line="+4"/>
        <location filename="../app/omm/CmdOflash.cpp" line="-61"/>
        <source>frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <location filename="../src/gui/StatusBarControl.cpp" line="+93"/>
        <source>%1/%2 %3  %4/s  %5 s left</source>
        <translation>%1/%2 %3  每秒 %4  还剩 %5 秒</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1/%2 %3  %4/s</source>
        <translation>%1/%2 %3  每秒 %4</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1/%2 %3  %4 s left</source>
        <translation>%1/%2 %3  还剩 %4 秒</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1/%2 %3</source>
        <translation>%1/%2 %3</translation>
    </message>
    <message>
        <location filename="../app/omm/TerminalProgress.cpp" line="+117"/>
        <source>ETA</source>
        <translation>剩余</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <location filename="../src/settings/IniFileUnit.cpp" line="+40"/>
        <source>the settings file %1</source>
        <translation>设置文件%1</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>cannot create its folder: %1</source>
        <translation>所在的文件夹无法建立：%1</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+34"/>
        <source>cannot be written: %1</source>
        <translation>无法写入：%1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cannot be replaced: %1</source>
        <translation>无法替换：%1</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+19"/>
        <location line="+18"/>
        <source>cannot be read: %1</source>
        <translation>无法读取：%1</translation>
    </message>
    <message>
        <location line="-34"/>
        <source>is a folder, not a file</source>
        <translation>是一个文件夹，不是文件</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+18"/>
        <source>is not a regular file (a pipe or a device); a settings file must be one</source>
        <translation>不是普通文件（而是管道或设备），设置文件必须是普通文件</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>is larger than %1 KB, far more than any settings file; it is not read</source>
        <translation>超过 %1 KB，远大于正常的设置文件，没有读取</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>grew beyond %1 KB while it was read; it is not read</source>
        <translation>读取时增大到超过 %1 KB，没有读取</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>[%1] %2=%3 is outside %4 to %5; the default %6 is used</source>
        <translation>%2 的值 %3 不在 %4 到 %5 之间，已改用默认值 %6（[%1]）</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>[%1] %2=%3 is not a whole number; the default %4 is used</source>
        <translation>%2 的值 %3 不是整数，已改用默认值 %4（[%1]）</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>cannot store %1/%2</source>
        <translation>无法保存设置 %1/%2</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>cannot be composed</source>
        <translation>无法生成</translation>
    </message>
    <message>
        <location filename="../src/settings/SamplingParameterUnit.cpp" line="+12"/>
        <source>采样区域左上角横坐标溢出！</source>
        <translation>采样区域左上角横坐标溢出！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域左上角纵坐标溢出！</source>
        <translation>采样区域左上角纵坐标溢出！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域宽度溢出！</source>
        <translation>采样区域宽度溢出！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域高度溢出！</source>
        <translation>采样区域高度溢出！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域左上角横坐标与宽度之和溢出！</source>
        <translation>采样区域左上角横坐标与宽度之和溢出！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域左上角纵坐标与高度之和溢出！</source>
        <translation>采样区域左上角纵坐标与高度之和溢出！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域高度不能小于两个象素！</source>
        <translation>采样区域高度不能小于两个象素！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域宽度不能小于两个象素！</source>
        <translation>采样区域宽度不能小于两个象素！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域参数合法。</source>
        <translation>采样区域参数合法。</translation>
    </message>
    <message>
        <location line="+284"/>
        <source>%1：左 %2，上 %3，宽 %4，高 %5</source>
        <translation>%1：左 %2，上 %3，宽 %4，高 %5</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>采样区域超出当前机型的范围，已调整为</source>
        <translation>采样区域超出当前机型的范围，已调整为</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>目标区域已随之调整为</source>
        <translation>目标区域已随之调整为</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>目标区域超出当前机型的屏幕，已调整为</source>
        <translation>目标区域超出当前机型的屏幕，已调整为</translation>
    </message>
    <message>
        <location filename="../src/settings/SystemParameterUnit.cpp" line="+30"/>
        <source>%1: the file name has nothing before its first &quot;.&quot;, so no working folder can be named after it; rename the file</source>
        <translation>%1：文件名以“.”开头，无法按它建立工作文件夹，请给文件改名</translation>
    </message>
</context>
<context>
    <name>Sound</name>
    <message>
        <location filename="../src/sound/BatchDistillSoundUnit.cpp" line="+27"/>
        <source>AVI视频文件： %1</source>
        <translation>AVI视频文件： %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source><byte value="xd"/>
提取声音文件： %1</source>
        <translation><byte value="xd"/>
提取声音文件： %1<byte value="xd"/>
提取声音文件： %1<byte value="xd"/>
提取声音文件： %1<byte value="xd"/>
提取声音文件： %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>正在预提取 (%1) 声音，请等待...</source>
        <translation>正在预提取 (%1) 声音，请等待...</translation>
    </message>
    <message>
        <location filename="../src/sound/BatchDistillSoundUnit.h" line="+26"/>
        <source>序号</source>
        <translation>序号</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提取AVI声音文件路径</source>
        <translation>提取AVI声音文件路径</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>加载文件</source>
        <translation>加载文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>AVI声音提取失败！</source>
        <translation>AVI声音提取失败！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MP3文件(*.MP3)</source>
        <translation>MP3文件(*.MP3)</translation>
    </message>
    <message>
        <location filename="../src/sound/Record_MediaPlayerUnit.cpp" line="+52"/>
        <location line="+43"/>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="+44"/>
        <location line="+91"/>
        <source>%1 %2: %3</source>
        <translation>%1 %2：%3</translation>
    </message>
    <message>
        <location line="-38"/>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="-86"/>
        <source>the recorder is already recording</source>
        <translation>录音已经在进行中</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="+2"/>
        <source>no file name given</source>
        <translation>没有给出文件名</translation>
    </message>
    <message>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="+10"/>
        <source>the MP3 encoder cannot be set up</source>
        <translation>无法准备 MP3 编码器</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the MP3 encoder refuses 22050 Hz stereo at 32 kbit/s</source>
        <translation>MP3 编码器不支持 22050 Hz 立体声 32 kbit/s</translation>
    </message>
    <message>
        <location filename="../src/sound/RecordUnit.h" line="+20"/>
        <source>声音设备初始化失败！</source>
        <translation>声音设备初始化失败！</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存声音文件出错!</source>
        <translation>保存声音文件出错!</translation>
    </message>
    <message>
        <location filename="../src/sound/uDistillSound.cpp" line="+145"/>
        <source>the folder cannot be made (%1)</source>
        <translation>无法建立文件夹（%1）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>this is not a folder of its own (a link or a file is in its place)</source>
        <translation>这不是一个独立的文件夹（它的位置上是链接或文件）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the folder belongs to another user</source>
        <translation>这个文件夹属于另一个用户</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>other users can write into the folder</source>
        <translation>其他用户可以写入这个文件夹</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>no private folder for the sound extraction</source>
        <translation>没有可供提取声音使用的私有文件夹</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the sound library there is not this user&apos;s own; it is not loaded</source>
        <translation>那里的声音处理库不属于当前用户，没有加载</translation>
    </message>
    <message>
        <location line="+160"/>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+7"/>
        <source>the sound library is missing</source>
        <translation>缺少声音处理库，请重新安装本程序</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the video has no sound track</source>
        <translation>视频没有声音</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>its sound track cannot be decoded</source>
        <translation>视频的声音无法解码</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>no sound was extracted</source>
        <translation>没有提取到声音</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>cannot write the sound file (%1)</source>
        <translation>无法写入声音文件（%1）</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+6"/>
        <source>not a readable WAV file</source>
        <translation>不是可以读取的 WAV 文件</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>%1: not a readable WAV file</source>
        <translation>%1：不是可以读取的 WAV 文件</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: its sample format cannot be decoded</source>
        <translation>%1：声音格式无法解码</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1: its sound cannot be converted to the target format</source>
        <translation>%1：声音无法转换为所需的格式</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the MP3 encoder cannot be started</source>
        <translation>MP3 编码器无法启动</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the MP3 encoder refuses %1 kbit/s at %2 Hz</source>
        <translation>MP3 编码器不支持 %2 Hz 下的 %1 kbit/s</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: cannot be created</source>
        <translation>%1：无法建立</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>%1: the MP3 file could not be written</source>
        <translation>%1：无法写入 MP3 文件</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <location filename="../src/acquire/uBatchDistillVideoFileFrame.cpp" line="-210"/>
        <source>正在提取图片，请稍候...</source>
        <translation>正在提取图片，请稍候...</translation>
    </message>
    <message>
        <location filename="../src/oflash/TranslateFlashControlUnit.h" line="-7"/>
        <source>正在进行Flash采样...</source>
        <translation>正在进行Flash采样...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>正在生成OFlash脚本...</source>
        <translation>正在生成OFlash脚本...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>正在进行编译...</source>
        <translation>正在进行编译...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>编译完成!</source>
        <translation>编译完成!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样完成!</source>
        <translation>采样完成!</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <location filename="../src/gui/StatusBarControl.h" line="+25"/>
        <source>操作状态：待编辑状态</source>
        <translation>操作状态：待编辑状态</translation>
    </message>
</context>
<context>
    <name>Subtitle</name>
    <message>
        <location filename="../src/container/uWriteSubtitle.cpp" line="-73"/>
        <location line="+47"/>
        <source>字幕文件：%1第%2行的时间超出范围，这条字幕被跳过！</source>
        <translation>字幕文件：%1第%2行的时间超出范围，这条字幕被跳过！</translation>
    </message>
    <message>
        <location line="-20"/>
        <location line="+48"/>
        <source>字幕文件：%1格式错误！</source>
        <translation>字幕文件：%1格式错误！</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>字幕文件：%1中有%2条字幕多于两行（第一条的时间在第%3行），第二行以后的文字用空格接在第二行后面。</source>
        <translation>字幕文件：%1中有%2条字幕多于两行（第一条的时间在第%3行），第二行以后的文字用空格接在第二行后面。</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>%1：字幕文件不存在！</source>
        <translation>%1：字幕文件不存在！</translation>
    </message>
    <message>
        <location line="+21"/>
        <location line="+32"/>
        <source>字幕第%1行错误：%2时间超出范围！</source>
        <translation>字幕第%1行错误：%2时间超出范围！</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+23"/>
        <source>字幕第%1行错误：%2不是标准的时间格式！</source>
        <translation>字幕第%1行错误：%2不是标准的时间格式！</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>字幕第%1行位置错误，不能是空行！</source>
        <translation>字幕第%1行位置错误，不能是空行！</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>字幕第%1行错误：%2不是标准的数字格式！</source>
        <translation>字幕第%1行错误：%2不是标准的数字格式！</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <location filename="../src/gui/AboutForm.cpp" line="+43"/>
        <source>制作组：OndrelMediaMaker 开发组</source>
        <translation>制作组：OndrelMediaMaker 开发组</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>负责人：项目负责人</source>
        <translation>负责人：项目负责人</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ondrel 教育电子</source>
        <translation>Ondrel 教育电子</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;a href=&quot;%1&quot;&gt;欢迎访问公司网站&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;欢迎访问公司网站&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>TAutoUpgraderWindow</name>
    <message>
        <location filename="../src/gui/update/AutoUpGraderWindow.cpp" line="+79"/>
        <source>新版本的安装包已下载并通过校验，保存在：
%1

请退出本程序后自行安装。</source>
        <translation>新版本的安装包已下载并通过校验，保存在：
%1

请退出本程序后自行安装。</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>服务器上没有比当前更新的版本。</source>
        <translation>服务器上没有比当前更新的版本。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>更新信息中没有安装包的地址，无法下载。</source>
        <translation>更新信息中没有安装包的地址，无法下载。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>更新信息中没有安装包的 SHA-256 校验值，已拒绝下载。</source>
        <translation>更新信息中没有安装包的 SHA-256 校验值，已拒绝下载。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>更新地址不是安全的 HTTPS 地址，已拒绝下载。

%1</source>
        <translation>更新地址不是安全的 HTTPS 地址，已拒绝下载。

%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>网络错误，下载更新失败!

%1</source>
        <translation>网络错误，下载更新失败!

%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>下载的文件与更新信息中的 SHA-256 校验值不符，已丢弃。

%1</source>
        <translation>下载的文件与更新信息中的 SHA-256 校验值不符，已丢弃。

%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>下载的文件无法保存。

%1</source>
        <translation>下载的文件无法保存。

%1</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+2"/>
        <location line="+4"/>
        <source>检查更新</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无法读写更新设置文件：
%1</source>
        <translation>无法读写更新设置文件：
%1</translation>
    </message>
</context>
<context>
    <name>TDefaultUpGraderForm</name>
    <message>
        <location filename="../src/gui/update/DefaultUpGraderFrm.cpp" line="+31"/>
        <source>检测更新</source>
        <translation>检测更新</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>请在下表中选择您需要的更新版本：</source>
        <translation>请在下表中选择您需要的更新版本：</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>下次不再显示自动提示，改为手动升级</source>
        <translation>下次不再显示自动提示，改为手动升级</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>确定(&amp;O)</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>取消(&amp;C)</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>检查更新</source>
        <translation>检查更新</translation>
    </message>
</context>
<context>
    <name>TFrameParamSettingsForm</name>
    <message>
        <location filename="../src/gui/FrameParamSettingsForm.cpp" line="+32"/>
        <source>压缩参数设置</source>
        <translation>压缩参数设置</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>视频压缩质量</source>
        <translation>视频压缩质量</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>帧参数设置</source>
        <translation>帧参数设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>基本帧间隔数</source>
        <translation>基本帧间隔数</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>主阀值</source>
        <translation>主阀值</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>次阀值</source>
        <translation>次阀值</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>帧间阀值设置</source>
        <translation>帧间阀值设置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>帧内阀值设置</source>
        <translation>帧内阀值设置</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>默认值</source>
        <translation>默认值</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>THintForm</name>
    <message>
        <location filename="../src/gui/HintForm.cpp" line="+17"/>
        <source>程序启动后，请先打开一个动画文件并播放它（目前还不支持同时打开多个文件的列表）。
暂停、重播等基本操作都可以在主菜单和工具栏中找到。</source>
        <translation>程序启动后，请先打开一个动画文件并播放它（目前还不支持同时打开多个文件的列表）。
暂停、重播等基本操作都可以在主菜单和工具栏中找到。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>采样是在动画播放的过程中进行的，开始之前请先关闭其他占用资源较多的程序。
按下采样按钮后按钮保持按下状态，动画播放到结尾时采样自动结束；也可以再次点击按下的按钮提前结束采样。结束后程序保存采样得到的图片和声音，生成&quot;.os&quot;脚本并编译出&quot;owf&quot;文件。</source>
        <translation>采样是在动画播放的过程中进行的，开始之前请先关闭其他占用资源较多的程序。
按下采样按钮后按钮保持按下状态，动画播放到结尾时采样自动结束；也可以再次点击按下的按钮提前结束采样。结束后程序保存采样得到的图片和声音，生成&quot;.os&quot;脚本并编译出&quot;owf&quot;文件。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>程序在动画文件所在的位置建立一个与动画同名的文件夹，其中存放脚本文件和编译后的文件，以及存放采样图片（BMP）的&quot;Image&quot;文件夹和存放采样声音（WAV）的&quot;Sound&quot;文件夹。
编译后的文件可以下载到学习机中使用；效果不理想时，可以在参数设置中进行调整。</source>
        <translation>程序在动画文件所在的位置建立一个与动画同名的文件夹，其中存放脚本文件和编译后的文件，以及存放采样图片（BMP）的&quot;Image&quot;文件夹和存放采样声音（WAV）的&quot;Sound&quot;文件夹。
编译后的文件可以下载到学习机中使用；效果不理想时，可以在参数设置中进行调整。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>声音采样的间隔在参数设置对话框中设定。
也可以选择录制整个动画的声音，这种情况下程序不进行编译，需要用户自己用声音编辑软件对声音进行分割。</source>
        <translation>声音采样的间隔在参数设置对话框中设定。
也可以选择录制整个动画的声音，这种情况下程序不进行编译，需要用户自己用声音编辑软件对声音进行分割。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>学习机的机型在参数设置对话框的脚本设置（适用机型）中更改。
不同机型采样得到的声音可能有所不同。</source>
        <translation>学习机的机型在参数设置对话框的脚本设置（适用机型）中更改。
不同机型采样得到的声音可能有所不同。</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>欢迎使用OndrelMediaMaker程序</source>
        <translation>欢迎使用OndrelMediaMaker程序</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>操作提示: </source>
        <translation>操作提示: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>不再显示该对话框</source>
        <translation>不再显示该对话框</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>选中此处，将不再显示该对话框</source>
        <translation>选中此处，将不再显示该对话框</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>上一条</source>
        <translation>上一条</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>下一条</source>
        <translation>下一条</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <location filename="../src/gui/MainForm.cpp" line="+103"/>
        <source>媒体转换程序</source>
        <translation>媒体转换程序</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>读取设置</source>
        <translation>读取设置</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>转换类型</source>
        <translation>转换类型</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+212"/>
        <source>机型选择</source>
        <translation>机型选择</translation>
    </message>
    <message>
        <location line="-158"/>
        <source>打开媒体文件</source>
        <translation>打开媒体文件</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>点击此处选择媒体文件</source>
        <translation>点击此处选择媒体文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>关闭媒体文件</source>
        <translation>关闭媒体文件</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>退出程序</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>开始播放</source>
        <translation>开始播放</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>暂停播放</source>
        <translation>暂停播放</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>继续播放</source>
        <translation>继续播放</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+540"/>
        <source>停止播放</source>
        <translation>停止播放</translation>
    </message>
    <message>
        <location line="-538"/>
        <source>重播</source>
        <translation>重播</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>是否循环</source>
        <translation>是否循环</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>开始采样</source>
        <translation>开始采样</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>暂停采样</source>
        <translation>暂停采样</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>继续采样</source>
        <translation>继续采样</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+528"/>
        <source>停止采样</source>
        <translation>停止采样</translation>
    </message>
    <message>
        <location line="-526"/>
        <source>停止全部</source>
        <translation>停止全部</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>停止当前文件和列表中其余的文件</source>
        <translation>停止当前文件和列表中其余的文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+196"/>
        <source>采样信息</source>
        <translation>采样信息</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>显示采样信息</source>
        <translation>显示采样信息</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>仿真</source>
        <translation>仿真</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>场景设置</source>
        <translation>场景设置</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关于</source>
        <translation>关于</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提示窗体</source>
        <translation>提示窗体</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+494"/>
        <source>检查更新</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <location line="-492"/>
        <source>截图区域</source>
        <translation>截图区域</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>显示截图区域</source>
        <translation>显示截图区域</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/gui/MainFormCommands.cpp" line="+144"/>
        <source>边框颜色</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>点击此处修改边框颜色</source>
        <translation>点击此处修改边框颜色</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+481"/>
        <source>初始化</source>
        <translation>初始化</translation>
    </message>
    <message>
        <location line="-479"/>
        <source>放大</source>
        <translation>放大</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>每次放大一定比例</source>
        <translation>每次放大一定比例</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>缩小</source>
        <translation>缩小</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>每次缩小一定比例</source>
        <translation>每次缩小一定比例</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>还原</source>
        <translation>还原</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>还原到原始尺寸</source>
        <translation>还原到原始尺寸</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>压缩参数设置</source>
        <translation>压缩参数设置</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>文件</source>
        <translation>文件</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>播放控制</source>
        <translation>播放控制</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>转换</source>
        <translation>转换</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+432"/>
        <source>操作提示</source>
        <translation>操作提示</translation>
    </message>
    <message>
        <location line="-427"/>
        <source>测试</source>
        <translation>测试</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>修改边框颜色</source>
        <translation>修改边框颜色</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>每次放大 5%</source>
        <translation>每次放大 5%</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>放大的百分比(范围从0至100)</source>
        <translation>放大的百分比(范围从0至100)</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+3"/>
        <source>放大比例</source>
        <translation>放大比例</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>转换类型 </source>
        <translation>转换类型 </translation>
    </message>
    <message>
        <location line="+26"/>
        <source>播放区域</source>
        <translation>播放区域</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>采样区域</source>
        <translation>采样区域</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域</source>
        <translation>目标区域</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>点击此处停止动画采样转换</source>
        <translation>点击此处停止动画采样转换</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>点击此处进行动画采样转换</source>
        <translation>点击此处进行动画采样转换</translation>
    </message>
    <message>
        <location line="+132"/>
        <source>区域设置</source>
        <translation>区域设置</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>设置文件 %1 中的以下数值无效，已改用默认值：</source>
        <translation>设置文件 %1 中的以下数值无效，已改用默认值：</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>设置未能保存：%1</source>
        <translation>设置未能保存：%1</translation>
    </message>
    <message>
        <location filename="../src/gui/MainFormHelpers.h" line="+18"/>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <location filename="../src/gui/SettingsForm.cpp" line="-325"/>
        <location line="+613"/>
        <source>参数设置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <location line="-600"/>
        <source>(波特率越大,声音质量越好,但声音文件也越大)</source>
        <translation>(波特率越大,声音质量越好,但声音文件也越大)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>OFLASH转换设置</source>
        <translation>OFLASH转换设置</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OAVI转换设置</source>
        <translation>OAVI转换设置</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>每秒采样图片</source>
        <translation>每秒采样图片</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>张</source>
        <translation>张</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>录制整个动画的声音</source>
        <translation>录制整个动画的声音</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>声音采样间隔</source>
        <translation>声音采样间隔</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>采样设置</source>
        <translation>采样设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>声音文件波特率：</source>
        <translation>声音文件波特率：</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>录音音量</source>
        <translation>录音音量</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>录音设置</source>
        <translation>录音设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>脚本设置</source>
        <translation>脚本设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>采样区域</source>
        <translation>采样区域</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>目标区域</source>
        <translation>目标区域</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>截图设置</source>
        <translation>截图设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+9"/>
        <source>机型设置</source>
        <translation>机型设置</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>视频输出设置</source>
        <translation>视频输出设置</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>视频质量</source>
        <translation>视频质量</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>每秒播放帧数</source>
        <translation>每秒播放帧数</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>影音类型</source>
        <translation>影音类型</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>字幕有无</source>
        <translation>字幕有无</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>有字幕</source>
        <translation>有字幕</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>画面比例</source>
        <translation>画面比例</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>拉伸铺满屏幕</source>
        <translation>拉伸铺满屏幕</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保持比例，加黑边</source>
        <translation>保持比例，加黑边</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保持比例，裁切铺满</source>
        <translation>保持比例，裁切铺满</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>与设备屏幕比例不同的视频如何放到屏幕上：拉伸会改变画面比例，加黑边保留整个画面，裁切去掉超出屏幕的部分</source>
        <translation>与设备屏幕比例不同的视频如何放到屏幕上：拉伸会改变画面比例，加黑边保留整个画面，裁切去掉超出屏幕的部分</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>视频设置</source>
        <translation>视频设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>声道数目</source>
        <translation>声道数目</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>注意：此功能对少数DIVX压缩过的AVI音频无效。</source>
        <translation>注意：此功能对少数DIVX压缩过的AVI音频无效。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>采样率(b/s)</source>
        <translation>采样率(b/s)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>波特率(Kb/s)</source>
        <translation>波特率(Kb/s)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>最长采样时间：</source>
        <translation>最长采样时间：</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>采样时间超过此时间，系统自动停止录音</source>
        <translation>采样时间超过此时间，系统自动停止录音</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>分钟</source>
        <translation>分钟</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>音频设置</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>场景选择</source>
        <translation>场景选择</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>延时设置</source>
        <translation>延时设置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>每帧微调时间</source>
        <translation>每帧微调时间</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>毫秒(ms)</source>
        <translation>毫秒(ms)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>注意：此功能特别用于那些语音与画面不同步的情况。</source>
        <translation>注意：此功能特别用于那些语音与画面不同步的情况。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>省电设置</source>
        <translation>省电设置</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>转换结束后关机</source>
        <translation>转换结束后关机</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>是</source>
        <translation>是</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>注意：此功能启用后将在转换结束后自动强制关机。</source>
        <translation>注意：此功能启用后将在转换结束后自动强制关机。</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>附加设置</source>
        <translation>附加设置</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>默认值</source>
        <translation>默认值</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+43"/>
        <location line="+14"/>
        <source>适用机型</source>
        <translation>适用机型</translation>
    </message>
    <message>
        <location line="-14"/>
        <location line="+14"/>
        <source>目前适用机型种类</source>
        <translation>目前适用机型种类</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>设置内部文件名</source>
        <translation>设置内部文件名</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>允许最多输入32字节。不含空格和特殊字符。</source>
        <translation>允许最多输入32字节。不含空格和特殊字符。</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>课件类型</source>
        <translation>课件类型</translation>
    </message>
    <message>
        <location line="+327"/>
        <source>设置未能保存：%1</source>
        <translation>设置未能保存：%1</translation>
    </message>
</context>
<context>
    <name>TWindowConversionService</name>
    <message>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="-51"/>
        <source>已生成：%1</source>
        <translation>已生成：%1</translation>
    </message>
</context>
<context>
    <name>Title</name>
    <message>
        <location filename="../src/base/Translate.h" line="+35"/>
        <source>正式版</source>
        <translation>正式版</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>公测版</source>
        <translation>公测版</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <location filename="../src/update/UpGraderOfferUnit.cpp" line="+25"/>
        <source>公测版版本较新，功能更新更全，但稳定性有待公众测试！</source>
        <translation>公测版版本较新，功能更新更全，但稳定性有待公众测试！</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>正式版经过部分公测，具有较高稳定性，但可能功能不如公测版更新更全！</source>
        <translation>正式版经过部分公测，具有较高稳定性，但可能功能不如公测版更新更全！</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>当前版本：%1</source>
        <translation>当前版本：%1</translation>
    </message>
    <message>
        <location filename="../src/update/AutoUpGraderManagerUnit.cpp" line="+175"/>
        <source>the server&apos;s version %1 is not newer than %2</source>
        <translation>服务器上的版本 %1 并不比 %2 新</translation>
    </message>
    <message>
        <location filename="../src/update/UpGraderDownloadUnit.cpp" line="+107"/>
        <source>%1: names no package</source>
        <translation>%1：没有写明安装包</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: gives no valid SHA-256</source>
        <translation>%1：没有有效的 SHA-256 校验值</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: came over plain http, so its checksum cannot be trusted</source>
        <translation>%1：通过不加密的 http 取得，校验值不可信</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/update/UpGraderTransferUnit.cpp" line="+76"/>
        <source>%1: not an https address</source>
        <translation>%1：不是 https 地址</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: cannot write there (%2)</source>
        <translation>%1：无法写入（%2）</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1: SHA-256 %2 differs from the %3 of the information file</source>
        <translation>%1：SHA-256 校验值 %2 与更新信息中的 %3 不符</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: cannot be created</source>
        <translation>%1：无法建立</translation>
    </message>
    <message>
        <location filename="../src/update/UpGraderTransferUnit.cpp" line="-39"/>
        <source>no answer within %1 s</source>
        <translation>%1 秒内没有回应</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>%1: not an http or https address</source>
        <translation>%1：不是 http 或 https 地址</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>too many redirects (a loop back to %1)</source>
        <translation>重定向次数过多（循环回到 %1）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>too many redirects (more than %1; the last to %2)</source>
        <translation>重定向次数过多（超过 %1 次；最后一次到 %2）</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>refused redirect to %1</source>
        <translation>已拒绝重定向到 %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>answer of %1 bytes, more than the %2 allowed</source>
        <translation>回应有 %1 字节，超过允许的 %2 字节</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>answer longer than the %1 bytes allowed</source>
        <translation>回应超过允许的 %1 字节</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the received data could not be stored</source>
        <translation>收到的数据无法保存</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1: too many redirects</source>
        <translation>%1：重定向次数过多</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1: too many redirects (%2 followed, the last to %3)</source>
        <translation>%1：重定向次数过多（已跟随 %2 次，最后一次到 %3）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: HTTP status %2</source>
        <translation>%1：HTTP 状态码 %2</translation>
    </message>
</context>
<context>
    <name>VideoFile</name>
    <message>
        <location filename="../src/container/uVideoDecode.cpp" line="+27"/>
        <source>no &quot;OAVI&quot; mark: not a device video</source>
        <translation>没有“OAVI”标记：不是设备视频</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the head gives a file size of %1 bytes, the file has %2</source>
        <translation>文件头写的文件大小是 %1 字节，实际文件有 %2 字节</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the file is %1 bytes long, shorter than the 40-byte head</source>
        <translation>文件只有 %1 字节，比 40 字节的文件头还短</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>unknown format code 0x%1</source>
        <translation>未知的格式代码 0x%1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>head size %1 is not 40</source>
        <translation>文件头大小 %1 不是 40</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>frame size %1 x %2 is empty</source>
        <translation>画面大小 %1×%2 为空</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>sound offset %1 lies outside the file&apos;s sections</source>
        <translation>声音位置 %1 不在文件的各个区域内</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>the chapter&apos;s frame offset %1 lies before the sound or past the end of the file</source>
        <translation>章节的画面位置 %1 在声音之前或超出文件末尾</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>frame record %1: %2</source>
        <translation>第 %1 条帧记录：%2</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>frame record %1 has no valid frame type</source>
        <translation>第 %1 条帧记录没有有效的帧类型</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>the head counts %1 frames, the frame stream holds %2</source>
        <translation>文件头写的是 %1 帧，帧数据中有 %2 帧</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 unexpected bytes after the end mark</source>
        <translation>结束标记之后多出 %1 字节</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>base frame %1 points at offset %2, which is not a frame record</source>
        <translation>第 %1 个基准帧指向位置 %2，那里不是帧记录</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>a subtitle text runs past the end of the file</source>
        <translation>字幕文字超出了文件末尾</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>subtitle %1 has its text at offset %2, outside the text pool</source>
        <translation>第 %1 条字幕的文字位于 %2，不在文字区内</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>the base-frame table (%1 bytes up to the sound) is not whole entries</source>
        <translation>基准帧表（到声音为止共 %1 字节）不是完整的表项</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>the %1 bytes between the chapter table and the sound do not form a base-frame table and a subtitle table</source>
        <translation>章节表与声音之间的 %1 字节不能构成基准帧表和字幕表</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>%1: offset %2: %3</source>
        <translation>%1：位置 %2：%3</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the file cannot be opened (%1)</source>
        <translation>文件无法打开（%1）</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>this is a folder, not a device video</source>
        <translation>这是文件夹，不是设备视频</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>this is not a regular file (a pipe or a device), not a device video</source>
        <translation>这不是普通文件（而是管道或设备），不是设备视频</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the file is %1 bytes long, more than a device video can be (its offsets are 32-bit)</source>
        <translation>文件有 %1 字节，超过设备视频的上限（其位置为 32 位）</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the file cannot be read</source>
        <translation>文件无法读取</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>frame %1: %2</source>
        <translation>第 %1 帧：%2</translation>
    </message>
</context>
<context>
    <name>omm</name>
    <message>
        <location filename="../app/omm/CliSettings.cpp" line="+21"/>
        <source>option %1 needs a file name</source>
        <translation>选项 %1 需要一个文件名</translation>
    </message>
    <message>
        <location line="+27"/>
        <location filename="../app/omm/CmdConvert.cpp" line="+157"/>
        <source>warning: %1: %2</source>
        <translation>警告：%1：%2</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>model &apos;%1&apos; takes no device video (use LM63, LM52 or LM41)</source>
        <translation>型号“%1”不支持设备视频（请用 LM63、LM52 或 LM41）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>VideoLMSet names model &apos;%1&apos;, which takes no device video (use LM63, LM52 or LM41)</source>
        <translation>VideoLMSet 设定的型号“%1”不支持设备视频（请用 LM63、LM52 或 LM41）</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdDecode.cpp" line="+36"/>
        <location filename="../app/omm/CmdSwf.cpp" line="+139"/>
        <source>%1: cannot create the folder</source>
        <translation>%1：无法建立文件夹</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdSwf.cpp" line="-114"/>
        <source>%1: cannot write the picture</source>
        <translation>%1：无法写入图片</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdThumbnail.cpp" line="+124"/>
        <source>%1: cannot open the file</source>
        <translation>%1：无法打开文件</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: cannot read the file</source>
        <translation>%1：无法读取文件</translation>
    </message>
    <message>
        <location filename="../app/omm/CommandRegistry.h" line="+47"/>
        <source>%1: unknown option &apos;%2&apos;</source>
        <translation>%1：未知选项“%2”</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: unknown argument &apos;%2&apos;</source>
        <translation>%1：未知参数“%2”</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown model &apos;%1&apos;</source>
        <translation>未知型号“%1”</translation>
    </message>
    <message>
        <location filename="../app/omm/main.cpp" line="+341"/>
        <source>option %1 needs a value</source>
        <translation>选项 %1 需要一个值</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>no command given</source>
        <translation>没有给出命令</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>an unexpected error stopped the command</source>
        <translation>命令因意外错误而中止</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>unknown command &apos;%1&apos;</source>
        <translation>未知命令“%1”</translation>
    </message>
    <message>
        <location filename="../app/omm/PictureFiles.cpp" line="+24"/>
        <source>%1: cannot write the picture (%2)</source>
        <translation>%1：无法写入图片（%2）</translation>
    </message>
</context>
<context>
    <name>omm check-update</name>
    <message>
        <location filename="../app/omm/CmdCheckUpdate.cpp" line="+26"/>
        <source>would offer: an empty list</source>
        <translation>将提供：空列表</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>would offer:</source>
        <translation>将提供：</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>installed: %1 (public beta build)</source>
        <translation>已安装：%1（公测版）</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>installed: %1 (release build)</source>
        <translation>已安装：%1（正式版）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>check: manual</source>
        <translation>检查方式：手动</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>check: automatic</source>
        <translation>检查方式：自动</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>release information: %1</source>
        <translation>正式版信息：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>beta information: %1</source>
        <translation>公测版信息：%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>release on server: %1</source>
        <translation>服务器上的正式版：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>beta on server: %1</source>
        <translation>服务器上的公测版：%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>decision: skip (manual upgrades chosen; %1 is at least the last announced release %2)</source>
        <translation>结果：跳过（已选择手动升级；%1 不低于上次公布的正式版 %2）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>decision: failed (%1)</source>
        <translation>结果：检查失败（%1）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>decision: nothing to offer</source>
        <translation>结果：没有可提供的更新</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>decision: offer</source>
        <translation>结果：提供更新</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>settings: %1 AutoDown=%2 LastVersion=%3</source>
        <translation>设置：%1 AutoDown=%2 LastVersion=%3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 (not written)</source>
        <translation>%1（未写入）</translation>
    </message>
</context>
<context>
    <name>omm compile</name>
    <message>
        <location filename="../app/omm/CmdCompile.cpp" line="+20"/>
        <source>warning: %1</source>
        <translation>警告：%1</translation>
    </message>
</context>
<context>
    <name>omm convert</name>
    <message>
        <location filename="../app/omm/CmdConvert.cpp" line="-100"/>
        <source>option %1 takes a whole number from %2 to %3 (got &apos;%4&apos;)</source>
        <translation>选项 %1 需要 %2 到 %3 之间的整数（给出的是“%4”）</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>option %1 takes %2, %3 or %4 (got &apos;%5&apos;)</source>
        <translation>选项 %1 只能是 %2、%3 或 %4（给出的是“%5”）</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>convert needs at least one video file (avi, mp4, m4v, mov, mkv, webm, wmv/asf, flv, mpg, ts, 3gp: any that FFmpeg opens)</source>
        <translation>convert 至少需要一个视频文件（avi、mp4、m4v、mov、mkv、webm、wmv/asf、flv、mpg、ts、3gp：FFmpeg 能打开的都可以）</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>interrupted</source>
        <translation>已中断</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>%1 -&gt; %2: %3 frames, %4 s, %5</source>
        <translation>%1 -&gt; %2：%3 帧，%4 秒，%5</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 of %2 files converted</source>
        <translation>已转换 %1 个文件（共 %2 个）</translation>
    </message>
</context>
<context>
    <name>omm decode</name>
    <message>
        <location filename="../app/omm/CmdDecode.cpp" line="-10"/>
        <source>decode takes one device video file</source>
        <translation>decode 只接受一个设备视频文件</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1 frames of %2 x %3 written to %4</source>
        <translation>已把 %1 帧（%2 x %3）写入 %4</translation>
    </message>
</context>
<context>
    <name>omm help</name>
    <message>
        <location filename="../app/omm/CommandRegistry.h" line="+4"/>
        <location filename="../app/omm/main.cpp" line="-259"/>
        <source>usage: %1</source>
        <translation>用法：%1</translation>
    </message>
    <message>
        <location filename="../app/omm/main.cpp" line="-166"/>
        <source>ask the update server for a newer release and print the offer</source>
        <translation>向更新服务器查询新版本，并显示可提供的更新</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>check as the window&apos;s menu does (even when automatic checks are off)</source>
        <translation>像窗口的菜单那样检查（即使关闭了自动检查）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the release information to read instead of the update server&apos;s</source>
        <translation>改为读取这里的版本信息（代替更新服务器的）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the update settings file (default: the user&apos;s MultiAutoUpgrader.ini)</source>
        <translation>更新设置文件（默认：用户的 MultiAutoUpgrader.ini）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>compile OFlash scripts into courseware (.owf beside each script) with ScriptBuild</source>
        <translation>用 ScriptBuild 把 OFlash 脚本编译成课件（.owf，放在各脚本旁）</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>convert video files into device videos (.ovi for LM63, .omv for LM52 and LM41)
beside them: any video FFmpeg opens (avi, mp4, m4v, mov, mkv, webm, wmv/asf,
flv, mpg, ts, 3gp)</source>
        <translation>把视频文件转换成设备视频（LM63 为 .ovi，LM52 和 LM41 为 .omv），
放在原文件旁：FFmpeg 能打开的视频都可以（avi、mp4、m4v、mov、mkv、
webm、wmv/asf、flv、mpg、ts、3gp）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the device model (default: the one last used for video)</source>
        <translation>设备型号（默认：上次转换视频所用的型号）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>picture quality from 1 to 100 (default: from the settings)</source>
        <translation>画面质量，1 到 100（默认：取自设置）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>frames per second from 1 to 30 (default: from the settings)</source>
        <translation>每秒帧数，1 到 30（默认：取自设置）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>take NAME.srt beside each video as its subtitles</source>
        <translation>把每个视频旁的 NAME.srt 作为它的字幕</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a picture of another shape: stretch (fill the screen, the default), letterbox
(keep its shape, black bars) or crop (keep its shape, fill
the screen, cut the overflow); default: from the settings</source>
        <translation>画面形状与屏幕不同时：stretch（拉伸铺满屏幕，默认）、
letterbox（保持形状，加黑边）或 crop（保持形状并铺满屏幕，
裁掉多出的部分）；默认：取自设置</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>read the frames of an AVI file through vdub&apos;s bitmaps instead of decoding here</source>
        <translation>通过 vdub 输出的位图读取 AVI 文件的帧，而不在本程序中解码</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+30"/>
        <location line="+10"/>
        <source>the settings file (default: the user&apos;s OndrelMediaMaker.ini)</source>
        <translation>设置文件（默认：用户的 OndrelMediaMaker.ini）</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>write every frame of a device video (.omv, .ovi) as a PNG picture into DIR</source>
        <translation>把设备视频（.omv、.ovi）的每一帧存为 PNG 图片，放入 DIR</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the folder for the pictures (made when missing)</source>
        <translation>存放图片的文件夹（不存在时自动建立）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>check a device video (.omv, .ovi) or a courseware (.owf) and show what it holds</source>
        <translation>检查设备视频（.omv、.ovi）或课件（.owf），并显示其中的内容</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>print the facts as one JSON object, for scripts</source>
        <translation>以一个 JSON 对象输出，供脚本使用</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>list the device models and their video profiles</source>
        <translation>列出设备型号及其视频参数</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>convert Flash movies into OFlash courseware (NAME/NAME.os and NAME.owf beside them)</source>
        <translation>把 Flash 动画转换成 OFlash 课件（NAME/NAME.os 和 NAME.owf，放在动画旁）</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the device model (default: from the settings)</source>
        <translation>设备型号（默认：取自设置）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>play the movie at its own speed while sampling</source>
        <translation>采样时按动画本身的速度播放</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>write the script and its resources, but no .owf</source>
        <translation>只生成脚本及其资源，不生成 .owf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>show the settings file in use and every value</source>
        <translation>显示正在使用的设置文件及其中每一项的值</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>show a Flash movie&apos;s header and tags, draw frames as PNG or write its sound</source>
        <translation>显示 Flash 动画的文件头和标签，把帧画成 PNG 图片，或导出它的声音</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>draw frames A to B (numbered from 0) as PNG pictures</source>
        <translation>把第 A 到第 B 帧（从 0 开始编号）画成 PNG 图片</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the folder for the frames</source>
        <translation>存放帧图片的文件夹</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>write the movie&apos;s sound as a WAV file</source>
        <translation>把动画的声音存为 WAV 文件</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>write a preview: a device video&apos;s first key frame or a courseware&apos;s first picture,
SIZE pixels on its longer side (default 256)</source>
        <translation>生成预览图：设备视频的第一个关键帧或课件的第一张图片，
较长的一边为 SIZE 像素（默认 256）</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>print only errors and the result asked for</source>
        <translation>只输出错误和所要求的结果</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>also print FFmpeg&apos;s and Qt&apos;s own messages</source>
        <translation>同时输出 FFmpeg 和 Qt 自身的消息</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print this help and exit</source>
        <translation>显示本帮助并退出</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>commands:</source>
        <translation>命令：</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>options of every command:</source>
        <translation>各命令通用的选项：</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>exit status: 0 done, 1 a file failed, 2 wrong usage.</source>
        <translation>退出状态：0 完成，1 有文件失败，2 用法错误。</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Settings: %1 (default %2).</source>
        <translation>设置文件：%1（默认为 %2）。</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>common options:</source>
        <translation>通用选项：</translation>
    </message>
</context>
<context>
    <name>omm inspect</name>
    <message>
        <location filename="../app/omm/CmdVideoReport.cpp" line="+21"/>
        <source>unchanged</source>
        <translation>未变</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>key</source>
        <translation>关键帧</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>delta</source>
        <translation>差分帧</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>full</source>
        <translation>完整帧</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>jpeg</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <location line="+29"/>
        <location filename="../app/omm/OwfReport.cpp" line="+186"/>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Chapters: %1</source>
        <translation>章节：%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: offset %2, value %3</source>
        <translation>%1：偏移 %2，值 %3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Base frames: %1</source>
        <translation>基准帧：%1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>frame %1 (%2)</source>
        <translation>第 %1 帧（%2）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>not patched</source>
        <translation>未填写</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: offset %2, time %3 ms, %4</source>
        <translation>%1：偏移 %2，时间 %3 毫秒，%4</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Subtitles: %1 (header %2)</source>
        <translation>字幕：%1（表头 %2）</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1: %2 --&gt; %3, text at %4: %5</source>
        <translation>%1：%2 --&gt; %3，文字位于 %4：%5</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Sound: offset %1, length %2</source>
        <translation>声音：偏移 %1，长度 %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Frame stream: offset %1, %2 records, end mark at %3</source>
        <translation>帧数据：偏移 %1，%2 条记录，结束标记位于 %3</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: offset %2, %3 bytes, %4</source>
        <translation>%1：偏移 %2，%3 字节，%4</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Summary: %1 frames, %2 bytes</source>
        <translation>合计：%1 帧，%2 字节</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Summary: %1 frames, %2 bytes, %3 bytes per frame</source>
        <translation>合计：%1 帧，%2 字节，每帧 %3 字节</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: %2 frames, %3 bytes</source>
        <translation>%1：%2 帧，%3 字节</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Text pool: offset %1, %2 bytes</source>
        <translation>文字区：偏移 %1，%2 字节</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>inspect takes one device video (.omv, .ovi) or courseware (.owf)</source>
        <translation>inspect 只接受一个设备视频（.omv、.ovi）或课件（.owf）</translation>
    </message>
    <message>
        <location filename="../app/omm/OwfReport.cpp" line="-145"/>
        <source>unknown format</source>
        <translation>未知格式</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>picture %1 %2 x %3, %4 bits</source>
        <translation>图片 %1 %2 x %3，%4 位</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>sound %1 %2 Hz, %3 channel</source>
        <translation>声音 %1 %2 Hz，%3 个声道</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>sound %1 %2 Hz, %3 channels</source>
        <translation>声音 %1 %2 Hz，%3 个声道</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1, %2 bits</source>
        <translation>%1，%2 位</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1, %2 bit/s, %3 ms</source>
        <translation>%1，%2 bit/s，%3 毫秒</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1; offset %2, %3 bytes, SHA-256 %4</source>
        <translation>%1；偏移 %2，%3 字节，SHA-256 %4</translation>
    </message>
    <message>
        <location line="+108"/>
        <source>Format: OWF %1, %2 bytes, CRC-32 %3 (checked)</source>
        <translation>格式：OWF %1，%2 字节，CRC-32 %3（已校验）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Model: %1</source>
        <translation>型号：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name: %1</source>
        <translation>名称：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Course code: %1</source>
        <translation>课程编号：%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Screen: %1 x %2</source>
        <translation>屏幕：%1 x %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Model sound: %1</source>
        <translation>机型声音格式：%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Resources: %1</source>
        <translation>资源：%1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Blocks: %1</source>
        <translation>帧块：%1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>frame %1: sound ID%2 (%3 ms), %4 picture</source>
        <translation>第 %1 帧：声音 ID%2（%3 毫秒），%4 张图片</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>frame %1: sound ID%2 (%3 ms), %4 pictures</source>
        <translation>第 %1 帧：声音 ID%2（%3 毫秒），%4 张图片</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>ID%1 at (%2, %3) from %4 ms for %5 ms</source>
        <translation>ID%1 位于（%2, %3），从 %4 毫秒起显示 %5 毫秒</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Summary: %1 resources of %2 bytes, %3 blocks, script of %4 bytes</source>
        <translation>合计：%1 个资源共 %2 字节，%3 个帧块，脚本 %4 字节</translation>
    </message>
</context>
<context>
    <name>omm models</name>
    <message>
        <location filename="../app/omm/CmdModels.cpp" line="+21"/>
        <source>models takes no arguments (got &apos;%1&apos;)</source>
        <translation>models 不接受参数（给出的是“%1”）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 screen %2  scale %3  preview %4  OAVI %5</source>
        <translation>%1 屏幕 %2  缩放 %3  预览 %4  OAVI %5</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>  frame %1  fps %2  key-frame interval %3  format %4</source>
        <translation>  帧 %1  帧率 %2  关键帧间隔 %3  格式 %4</translation>
    </message>
</context>
<context>
    <name>omm oflash</name>
    <message>
        <location filename="../app/omm/CmdOflash.cpp" line="-56"/>
        <source>oflash: %1 takes seconds from %2 to %3 (got &apos;%4&apos;)</source>
        <translation>oflash：%1 需要 %2 到 %3 之间的秒数（给出的是“%4”）</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>oflash needs at least one SWF file</source>
        <translation>oflash 至少需要一个 SWF 文件</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>sampling</source>
        <translation>采样</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the conversion did not complete</source>
        <translation>转换没有完成</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: %2 segments (%3 with pictures), %4 pictures, sound %5 ms; ended at %6</source>
        <translation>%1：%2 段（%3 段有图片），%4 张图片，声音 %5 毫秒；结束原因：%6</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>script %1</source>
        <translation>脚本 %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>courseware %1</source>
        <translation>课件 %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 of movie in %2</source>
        <translation>用 %2 转换了 %1 的动画</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>settings file %1: [LMSet] LMSet names the unknown model &apos;%2&apos;</source>
        <translation>设置文件 %1：[LMSet] LMSet 设定了未知型号“%2”</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>not converted (interrupted)</source>
        <translation>未转换（已中断）</translation>
    </message>
</context>
<context>
    <name>omm settings</name>
    <message>
        <location filename="../app/omm/CmdSettings.cpp" line="+26"/>
        <source>settings file: %1</source>
        <translation>设置文件：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>settings file: %1 (not present: defaults shown)</source>
        <translation>设置文件：%1（文件不存在，显示的是默认值）</translation>
    </message>
</context>
<context>
    <name>omm swf</name>
    <message>
        <location filename="../app/omm/CmdSwf.cpp" line="+12"/>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Signature: %1 (compression: %2)</source>
        <translation>签名：%1（压缩：%2）</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Version: %1</source>
        <translation>版本：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Length: %1 bytes uncompressed</source>
        <translation>长度：解压后 %1 字节</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stage: %1x%2 pixels</source>
        <translation>舞台：%1x%2 像素</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Frame rate: %1 frames per second</source>
        <translation>帧率：每秒 %1 帧</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Frames: %1 (header: %2)</source>
        <translation>帧数：%1（文件头：%2）</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Background: %1</source>
        <translation>背景色：%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tags:</source>
        <translation>标签：</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 tags in all</source>
        <translation>共 %1 个标签</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>%1: the movie has no frames</source>
        <translation>%1：动画没有帧</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: frame %2 does not exist (the movie has %3 frames, numbered from 0)</source>
        <translation>%1：第 %2 帧不存在（动画共 %3 帧，从 0 开始编号）</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Wrote %1 frames (%2-%3) to %4</source>
        <translation>已把 %1 帧（%2-%3）写入 %4</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>swf takes one movie</source>
        <translation>swf 只接受一个动画</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>swf needs a movie (%1)</source>
        <translation>swf 需要一个动画（%1）</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 takes A-B with 0 &lt;= A &lt;= B (frames are numbered from 0), not &apos;%2&apos;</source>
        <translation>%1 需要 A-B 的形式，且 0 &lt;= A &lt;= B（帧从 0 开始编号），而不是“%2”</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 needs %2</source>
        <translation>%1 需要同时给出 %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is used with %2</source>
        <translation>%1 需与 %2 一起使用</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Wrote the movie&apos;s sound to %1</source>
        <translation>已把动画的声音写入 %1</translation>
    </message>
</context>
<context>
    <name>omm thumbnail</name>
    <message>
        <location filename="../app/omm/CmdThumbnail.cpp" line="-84"/>
        <source>%1: the video holds no key frame</source>
        <translation>%1：视频中没有关键帧</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>%1: the courseware holds no picture</source>
        <translation>%1：课件中没有图片</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: picture ID%2 is no readable BMP picture</source>
        <translation>%1：图片 ID%2 不是可读取的 BMP 图片</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>thumbnail: SIZE is a whole number of pixels from %1 to %2 (got &apos;%3&apos;)</source>
        <translation>thumbnail：SIZE 应为 %1 到 %2 之间的整数像素（给出的是“%3”）</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>%1: neither a device video (OAVI) nor an OFlash courseware (OWF)</source>
        <translation>%1：既不是设备视频（OAVI），也不是 OFlash 课件（OWF）</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: no picture could be drawn</source>
        <translation>%1：无法画出图片</translation>
    </message>
</context>
<context>
    <name>omm::gui::FileListDialog</name>
    <message>
        <location filename="../src/gui/playback/FileListDialog.cpp" line="+63"/>
        <source>视频文件选择</source>
        <translation>视频文件选择</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>注意：在选择文件的同时，程序会自动检测同一目录下的同名的音频文件和字幕文件。</source>
        <translation>注意：在选择文件的同时，程序会自动检测同一目录下的同名的音频文件和字幕文件。</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+75"/>
        <source>提取音频</source>
        <translation>提取音频</translation>
    </message>
    <message>
        <location line="-74"/>
        <source>预提取声音...</source>
        <translation>预提取声音...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>预提取AVI文件的声音</source>
        <translation>预提取AVI文件的声音</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>添加</source>
        <translation>添加</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>清空</source>
        <translation>清空</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+204"/>
        <source>视频文件</source>
        <translation>视频文件</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Flash 动画</source>
        <translation>Flash 动画</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>所有文件</source>
        <translation>所有文件</translation>
    </message>
</context>
<context>
    <name>omm::gui::PreDistillSoundDialog</name>
    <message>
        <location filename="../src/gui/playback/PreDistillSoundDialog.cpp" line="+19"/>
        <source>预提取AVI文件的声音</source>
        <translation>预提取AVI文件的声音</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>AVI声音文件路径列表</source>
        <translation>AVI声音文件路径列表</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>提取AVI声音</source>
        <translation>提取AVI声音</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提取AVI文件的声音</source>
        <translation>提取AVI文件的声音</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>清空当前声音文件</source>
        <translation>清空当前声音文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>清除全部声音文件</source>
        <translation>清除全部声音文件</translation>
    </message>
</context>
</TS>
