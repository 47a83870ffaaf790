<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Подготовка...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Прервать обработку? Вы уверены?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Обработка прерывается, подождите...</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Исходная папка</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Папка назначения</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Просматривать вложенные папки</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Набор</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Target Filename</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Original filename</source>
        <translation>Исходное имя</translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation>Добавить суффикс</translation>
    </message>
    <message>
        <source>New name (with numbering)</source>
        <translation>Новое имя (с нумерацией)</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, наилучшее качество</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, высокое качество</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, среднее качество</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, исходная глубина цвета</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, исходная глубина цвета</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Неверное имя исходной папки</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Неверное имя папки назначения</translation>
    </message>
    <message>
        <source>Invalid name template</source>
        <translation>Неверный шаблон имени</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Time remain</source>
        <translation>Осталось</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>с</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>дн.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Неверное имя исходной папки</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Неверное имя папки назначения</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Просмотр папок</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Нет файлов поддерживаемых типов</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Не удаётся создать папку</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Обработка: %1 из %2</translation>
    </message>
    <message>
        <source>Cannot save</source>
        <translation>Не удаётся сохранить</translation>
    </message>
    <message>
        <source>Unknown filter mode</source>
        <translation>Неизвестный режим фильтра</translation>
    </message>
</context>
<context>
    <name>Channels</name>
    <message>
        <source>Gray</source>
        <translation>Оттенки серого</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Пурпурный</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>b</source>
        <translation>b</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Цвета</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Светимость</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>Clarifex</name>
    <message>
        <source>Clarifex preset</source>
        <translation>Набор Clarifex</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Импорт наборов</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Экспорт наборов</translation>
    </message>
    <message>
        <source>Preview Size</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Быстро</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Точно</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>HINT_PreviewSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Просмотр&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Задаёт размер, при котором результат рассчитывается, пока вы меняете настройки. Сдвиньте ползунок влево для более быстрого, но грубого просмотра, вправо — для результата в полном качестве. Сохраняемое изображение всегда рассчитывается в полном размере.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/8</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Просмотр: быстро&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат рассчитывается по изображению, уменьшенному до 1/8 размера: самый быстрый ответ, пока вы подбираете настройки.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/4</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Просмотр: 1/4&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат рассчитывается по изображению, уменьшенному до четверти размера.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1/2</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Просмотр: 1/2&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат рассчитывается по изображению, уменьшенному вдвое: больше деталей, но всё ещё быстро.</translation>
    </message>
    <message>
        <source>HINT_PreviewSize 1:1</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Просмотр: точно&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат рассчитывается в полном размере изображения — точно так, как он будет сохранён. На больших фотографиях это занимает больше всего времени.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Список наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите набор настроек из списка.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет текущие настройки как набор.&lt;br&gt;Для этого введите имя нового набора в поле &lt;b&gt;Наборы&lt;/b&gt; и нажмите кнопку &lt;b&gt;Сохранить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Удалить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы удалить выбранный набор. </translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сбросить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает исходные настройки текущего набора.</translation>
    </message>
</context>
<context>
    <name>ClarifexFLParams</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Дискретизация</translation>
    </message>
    <message>
        <source>Hint_Discretization</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Дискретизация&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Задаёт, насколько мелко делится тоновый диапазон при расчёте деталей. Больше шагов — более плавные переходы, но расчёт дольше.</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Hint_Lowlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Тени&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Осветляет тёмные участки фотографии и проявляет скрытые в них детали. Сдвиньте ползунок вправо, чтобы высветлить тени; при 0 они остаются без изменений.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Света</translation>
    </message>
    <message>
        <source>Hint_Highlights_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Света&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Затемняет самые яркие участки фотографии и восстанавливает в них детали. Сдвиньте ползунок вправо, чтобы приглушить яркое небо и светлые поверхности; при 0 они остаются без изменений.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Hint_Saturation_FL</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Насыщенность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Меняет интенсивность цветов. Сдвиньте ползунок вправо для более сочных цветов, влево — для более приглушённых; среднее положение оставляет их без изменений.</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Контраст переходов</translation>
    </message>
    <message>
        <source>Hint_DetailsCoarse</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Контраст переходов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Усиливает контраст крупных областей и плавных переходов, что придаёт фотографии глубину. Чем выше значение, тем сильнее перепады между крупными формами.</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Детализация</translation>
    </message>
    <message>
        <source>Hint_DetailsFine</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Детализация&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Усиливает мелкие детали и фактуры: листву, ткань, волосы. Чем выше значение, тем чётче мелкие структуры; очень высокие значения могут проявить и шум.</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Hint_BlurSigma</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Порог&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Задаёт, насколько сильным должен быть перепад яркости, чтобы считаться краем, а не деталью для усиления. Высокие значения защищают резкие края от ореолов.</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Hint_DarkDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Яркость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Приподнимает самые тёмные детали, чтобы они не тонули в чёрном. Сдвиньте ползунок вправо, чтобы осветлить глубокие тени.</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Детали в светах</translation>
    </message>
    <message>
        <source>Hint_LightDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Детали в светах&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сдерживает самые светлые детали, чтобы они не выгорали до белого.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Hint_Denoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Шумоподавление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Уменьшает шум фотографии перед усилением деталей, чтобы шум не усиливался вместе с ними.</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>HINT_FastClx</source>
        <translation> </translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Неприменимо к маске</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Неприменимо к текущему набору каналов</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Тени</translation>
    </message>
    <message>
        <source>HINT_Shadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Умная коррекция&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Исправляет тени и света фотографии отдельно для выбранных вами цветов.</translation>
    </message>
</context>
<context>
    <name>FastClx</name>
    <message>
        <source>Parameters 1</source>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>FastClxs</source>
        <comment>Correction</comment>
        <translation>Сила</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Света</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна просмотра (пиксели)</translation>
    </message>
    <message>
        <source>Hint_FC_Radius</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Радиус&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Этот параметр задаёт ширину зоны, в которой повышается резкость границ объектов. Большое значение может вызвать ореолы.</translation>
    </message>
    <message>
        <source>Hint_FC_Amount</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Сила&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Этот параметр определяет степень усиления контраста вдоль границ объектов. При увеличении параметра изображение становится чётче. Действие зависит от значения &lt;b&gt;Радиус&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Hint_FC_Dark</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Тени&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Этот параметр усиливает тени. При увеличении значения тёмные участки становятся темнее, при уменьшении — светлее.</translation>
    </message>
    <message>
        <source>Hint_FC_Light</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Света&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Если сдвинуть ползунок вправо от 0, светлые участки изображения становятся ещё светлее. Сдвиг влево увеличивает число серых тонов.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Список наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите набор настроек из списка.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет текущие настройки как набор.&lt;br&gt;Для этого введите имя нового набора в поле &lt;b&gt;Наборы&lt;/b&gt; и нажмите кнопку &lt;b&gt;Сохранить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Удалить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы удалить выбранный набор. </translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сбросить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает исходные настройки текущего набора.</translation>
    </message>
</context>
<context>
    <name>FastClxTools</name>
    <message>
        <source>Preview</source>
        <translation>Быстрый просмотр</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Быстрый просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Эта кнопка включает и выключает область быстрого просмотра. Рамку можно перетащить или нарисовать заново на любой части изображения, чтобы оценить разные участки фотографии. Размер области просмотра меняется в окне &lt;b&gt;Настройки&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>Ombri::Document::Filters::PresetFilterUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Перезаписать этот набор?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Удалить этот набор?</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Начальный масштаб:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна просмотра (пиксели)</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Панель подсказок</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под изображением</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под настройками</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Системный диалог файлов</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Использовать GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Unable to create document</source>
        <translation>Не удаётся создать документ</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the result is being saved.</source>
        <translation>Нельзя открыть фотографию, пока сохраняется результат.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while the print page is open.</source>
        <translation>Нельзя открыть фотографию, пока открыта страница печати.</translation>
    </message>
    <message>
        <source>A photo cannot be opened while cropping.</source>
        <translation>Нельзя открыть фотографию во время кадрирования.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Добро пожаловать в Clarifex&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Для начала откройте фотографию: нажмите кнопку &lt;b&gt;Открыть изображение&lt;/b&gt; слева вверху или перетащите файл изображения в окно.&lt;br&gt;Затем выберите режим в списке &lt;b&gt;Режим&lt;/b&gt;: &lt;b&gt;Clarifex&lt;/b&gt; проявляет детали, &lt;b&gt;Умная коррекция&lt;/b&gt; исправляет тени и света по цветам, &lt;b&gt;Допечатная подготовка&lt;/b&gt; повышает резкость для печати. Меняйте настройки и следите за результатом.&lt;br&gt;Чтобы сравнить, покажите изображение &lt;b&gt;До&lt;/b&gt; и &lt;b&gt;После&lt;/b&gt; рядом с помощью кнопок разделения окна изображения. Наведите указатель мыши на любой элемент управления, чтобы прочитать здесь, что он делает.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>О программе %1</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The crop could not be applied.</source>
        <translation>Не удалось применить кадрирование.</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Ошибка настройки фильтра</translation>
    </message>
    <message>
        <source>The result cannot be saved while the crop or print page is open.</source>
        <translation>Нельзя сохранить результат, пока открыто кадрирование или страница печати.</translation>
    </message>
    <message>
        <source>The result cannot be saved while a photo is being opened.</source>
        <translation>Нельзя сохранить результат, пока открывается фотография.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Clarifex</translation>
    </message>
    <message>
        <source>User presets</source>
        <translation>Наборы пользователя</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Допечатная подготовка</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Умная коррекция</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Импорт наборов</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Импорт наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает наборы из файла наборов в списки наборов режимов. В открывшемся окне выберите, какие наборы добавить и что делать, если имя уже занято.</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Экспорт наборов</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Экспорт наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет ваши наборы в файл наборов — чтобы сохранить их или перенести на другой компьютер. В открывшемся окне выберите наборы для экспорта.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Постобработка</translation>
    </message>
</context>
<context>
    <name>PostFilterUiClass</name>
    <message>
        <source> The Histogram shows the tonal range of the image. On the horizontal line the brightness values are set - from the darkest to the lightest. The vertical line sets the number of pixels having this lightness value.&lt;br&gt;Near the histogram there is a drop-down list with image channels. It is possible to adjust every channel separately or correct a combined channel.</source>
        <translation> Гистограмма показывает тоновый диапазон изображения. По горизонтали отложены значения яркости — от самых тёмных до самых светлых. По вертикали — число пикселей с данной яркостью.&lt;br&gt;Рядом с гистограммой находится раскрывающийся список каналов изображения. Можно настраивать каждый канал отдельно или корректировать совмещённый канал.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>Гистограмма</translation>
    </message>
    <message>
        <source>Min brightness (black points)</source>
        <translation>Мин. яркость (точка чёрного)</translation>
    </message>
    <message>
        <source>If the histogram does not start at the left end, the image does not have any black pixels (brightness = 0). If you move the black slider to the right, the point against which the slider is located will assume the minimum brightness value. As a result this tone will become black, while other pixels will be re-calculated accordingly. The image will get darker.</source>
        <translation>Если гистограмма не начинается у левого края, в изображении нет чёрных пикселей (яркость = 0). Если сдвинуть чёрный ползунок вправо, тон в точке, напротив которой он стоит, получит минимальную яркость. Этот тон станет чёрным, а остальные пиксели будут пересчитаны соответственно. Изображение станет темнее.</translation>
    </message>
    <message>
        <source>Brightness = 128 (middle-gray tones)</source>
        <translation>Яркость = 128 (средне-серые тона)</translation>
    </message>
    <message>
        <source>If you move the slider to the left, the mid-gray tones get lighter; if you move the slider to the right, the mid-gray tones get darker.</source>
        <translation>Если сдвинуть ползунок влево, средне-серые тона становятся светлее; если вправо — темнее.</translation>
    </message>
    <message>
        <source>Max brightness (white points)</source>
        <translation>Макс. яркость (точка белого)</translation>
    </message>
    <message>
        <source>If the histogram does not have such pixels, the image does not contain any white points. If we move the white slider to the left, the point against which the slider is located will assume the maximum brightness (255) and the pixels having this value will become white. The brightness of other pixels will be re-calculated accordingly. The image will get lighter.</source>
        <translation>Если на гистограмме нет таких пикселей, в изображении нет белых точек. Если сдвинуть белый ползунок влево, тон в точке, напротив которой он стоит, получит максимальную яркость (255), и пиксели с этим значением станут белыми. Яркость остальных пикселей будет пересчитана соответственно. Изображение станет светлее.</translation>
    </message>
    <message>
        <source>Change the image brightness. The higher is the value of the parameter, the lighter are all pixels of the image, and vice versa.</source>
        <translation>Изменяет яркость изображения. Чем больше значение параметра, тем светлее все пиксели изображения, и наоборот.</translation>
    </message>
    <message>
        <source>Change the difference between the bright and dark parts of the image.</source>
        <translation>Изменяет разницу между светлыми и тёмными частями изображения.</translation>
    </message>
    <message>
        <source>Change the overall contrast of the image by increasing or reducing mid-tones  and gray mid-tones.</source>
        <translation>Изменяет общий контраст изображения, усиливая или ослабляя средние и серые средние тона.</translation>
    </message>
    <message>
        <source>The parameter allows changing the intensity of colors on the image. </source>
        <translation>Параметр позволяет менять интенсивность цветов изображения. </translation>
    </message>
    <message>
        <source>Reset to default settings.</source>
        <translation>Вернуть настройки по умолчанию.</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Style:</source>
        <translation>Стиль:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Удалить все перед импортом</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Если имя набора уже занято:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Переименовать и добавить</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>HINT_DozeView</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Индикатор цвета &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Индикатор помогает подобрать цвета для набора цветов. Когда вы ведёте указатель по изображению, индикатор показывает цветовые составляющие точки под ним. Так точнее подбирается набор цветов для правки этого участка.</translation>
    </message>
    <message>
        <source>HINT_ColorBasket</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Наборы цветов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите цвета для коррекции. Исходный набор состоит из семи цветов. Под ним находятся два дополнительных набора по три ячейки. В эти ячейки можно перенести цвета из основного набора. Перетаскивая цвета, можно получить от одного до трёх наборов цветов. Чтобы перейти к другому набору цветов, щёлкните по нему левой кнопкой мыши. Выбранный набор цветов выделен серым.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>Hint_Radius_QuickCorrection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Радиус&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот параметр задаёт размер анализируемой области. По результатам анализа точке присваиваются новые сведения о цвете и яркости, по которым она относится к одному из наборов цветов. Затем точка обрабатывается дальше.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Hint_AmountShadow</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Тени&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;По умолчанию значение этого параметра равно 0, и тёмные участки не корректируются. При увеличении значения тёмные участки становятся светлее, а детали в них — различимее. Объекты в тёмных силуэтах становятся такими, какими были при съёмке.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Света</translation>
    </message>
    <message>
        <source>Hint_AmountLight</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Света&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;По умолчанию значение этого параметра равно 0, и светлые участки не корректируются. При увеличении значения светлые участки темнеют, контраст растёт, объекты выделяются сильнее, а снимок в целом становится объёмнее и точнее.</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Список наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите набор настроек из списка.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет текущие настройки как набор.&lt;br&gt;Для этого введите имя нового набора в поле &lt;b&gt;Наборы&lt;/b&gt; и нажмите кнопку &lt;b&gt;Сохранить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Удалить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы удалить выбранный набор. </translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сбросить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает исходные настройки текущего набора.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна просмотра (пиксели)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Быстрый просмотр</translation>
    </message>
    <message>
        <source>HINT_btnPreview</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Быстрый просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Эта кнопка включает и выключает область быстрого просмотра. Рамку можно перетащить или нарисовать заново на любой части изображения, чтобы оценить разные участки фотографии. Размер области просмотра меняется в окне &lt;b&gt;Настройки&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastClx</source>
        <translation>Допечатная подготовка</translation>
    </message>
    <message>
        <source>Clarifex</source>
        <translation>Улучшение деталей</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Тоновая коррекция</translation>
    </message>
</context>
<context>
    <name>TClarifexActionSet</name>
    <message>
        <source>Address not opened</source>
        <translation>Адрес не открыт</translation>
    </message>
    <message>
        <source>The system could not open this address. You can open it by hand:
%1</source>
        <translation>Системе не удалось открыть этот адрес. Вы можете открыть его вручную:
%1</translation>
    </message>
</context>
</TS>
